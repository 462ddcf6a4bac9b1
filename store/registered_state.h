#pragma once
// Reaching a state record the shell registered with the application at
// start-up. Commands and routes run only after that, so the failure below
// guards only against a call made too early.
#include <memory>

#include "platform/app.h"
#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kStateNotReady = "Application state is not ready.";

template <class T>
DResult<std::shared_ptr<T>> require_state(platform::App& app) {
  auto state = app.state<T>();
  if (!state) return fail(kStateNotReady);
  return state;
}

}  // namespace velmo
