#pragma once
// The long-lived background work started once the shared state exists.
#include "platform/app.h"

namespace velmo {

struct DesktopState;

// Installs the routes of the areas above the local server on their state
// records, then starts the local server thread, the dashboard watchdog thread and the
// start-up sync task, and returns at once. A thread that cannot be started
// ends the process with "failed to spawn thread".
void start_desktop_background_services(platform::App& app, DesktopState& state);

// The start-up sync task: release check, remote configuration sync and
// overlay package sync, each unforced, one after the other, results dropped.
void run_startup_sync(platform::App& app);

// Starts `body` on a detached thread; ends the process with "failed to spawn
// thread" when the thread cannot be started.
void spawn_detached(std::function<void()> body);

}  // namespace velmo
