#pragma once
// Joins every area's routes to the local API at start-up, before the local
// server starts: each area's handlers are given the state record they work
// on, taken once here from the records the set-up registered.
#include "platform/app.h"
#include "shell/desktop_state.h"

namespace velmo {

void install_local_api_routes(platform::App& app, DesktopState& state);

}  // namespace velmo
