#pragma once
// Start-up: the setup hook that prepares the data folder, the key and the
// database, builds DesktopState and registers it and each area's record,
// then starts the rest.
#include <chrono>

#include "platform/app.h"
#include "platform/paths.h"
#include "store/desktop_error.h"

namespace velmo {

// The setup hook, run once on the main thread before any event or command.
DResult<void> setup_app(platform::App& app, const platform::EnvLookup& env);

// Builds the shell, runs the setup hook and the event loop; returns the
// process's exit status.
int run();

}  // namespace velmo
