#pragma once
// The shared state as the feed operations reach it through the application
// handle. Start-up registers it before any command or route can run, so the
// failure below only guards against a call made too early.
#include <memory>

#include "shell/platform/app.h"
#include "store/desktop_state.h"

namespace velmo {

inline DResult<std::shared_ptr<DesktopState>> require_desktop_state(platform::App& app) {
  auto state = app.state<DesktopState>();
  if (!state) return fail("Application state is not ready.");
  return state;
}

}  // namespace velmo
