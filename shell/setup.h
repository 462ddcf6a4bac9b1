#pragma once
// Start-up: the setup hook that prepares the data folder, the key and the
// database, builds DesktopState and registers it and each area's record,
// then starts the rest.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/app.h"
#include "platform/paths.h"
#include "store/desktop_error.h"

namespace velmo {

// The setup hook, run once on the main thread before any event or command.
DResult<void> setup_app(platform::App& app, const platform::EnvLookup& env);

// Called once the shell is set up, before the event loop runs, with the
// windowing backend (nothing when headless). The window tests use it.
using StartedHook = std::function<void(platform::App&, std::shared_ptr<platform::WindowBackend>)>;

// Opens the windowing backend: nothing when no display can be opened. Only
// the desktop program has one (see desktop_main.cpp); the headless program
// links no toolkit at all.
using BackendOpener = std::function<std::shared_ptr<platform::WindowBackend>(platform::App&)>;

// True when "--headless" is among the arguments.
bool wants_headless(int argc, char** argv);

// Builds the shell, runs the setup hook and the event loop; returns the
// process's exit status. With an opener and without "--headless" the opened
// backend shows real windows; otherwise the program runs headless.
int run(int argc, char** argv, const StartedHook& on_started = {}, const BackendOpener& open_backend = {});

}  // namespace velmo
