#pragma once
// The long-lived background work started once the shared state exists, and
// its owner.
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "overlay_server/server.h"
#include "platform/app.h"

namespace velmo {

struct DesktopState;

// The local server and the shell's own threads, registered with the App.
// Each thread is asked to stop and joined by
// stop_desktop_background_services().
struct BackgroundServices {
  std::unique_ptr<OverlayServerHandle> server;
  std::jthread dashboard_watchdog;
  std::jthread startup_wait;  // started by setup_app once the rest runs
};

// Installs the routes of the areas above the local server on their state
// records, then starts the local server thread, the dashboard watchdog thread and the
// start-up sync task, and returns at once; the server and the watchdog are
// kept in the App's BackgroundServices. A thread that cannot be started ends
// the process with "failed to spawn thread".
void start_desktop_background_services(platform::App& app, DesktopState& state);

// Asks the start-up wait and the watchdog to stop and waits for them, then
// stops the local server (waiting for the requests it is serving). Called
// once the event loop has ended, while the App and its state still exist.
void stop_desktop_background_services(platform::App& app);

// The start-up sync task: release check, remote configuration sync and
// overlay package sync, each unforced, one after the other, results dropped.
void run_startup_sync(platform::App& app);

// Starts `body` on a thread the caller keeps; its stop token is the thread's
// own. Ends the process with "failed to spawn thread" when the thread cannot
// be started.
std::jthread start_owned_thread(std::function<void(std::stop_token)> body);

}  // namespace velmo
