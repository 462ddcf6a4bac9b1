#pragma once
// How the live session reaches the shared state through the application handle.
#include <memory>

#include "shell/platform/app.h"
#include "store/desktop_state.h"

namespace velmo {

// The registered DesktopState, or nullptr before start-up registered it.
inline std::shared_ptr<DesktopState> desktop_state(platform::App& app) { return app.state<DesktopState>(); }

}  // namespace velmo
