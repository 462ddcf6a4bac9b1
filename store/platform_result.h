#pragma once
// Where the platform's results meet the native side's one error type: the
// platform answers a failure as its text alone, which becomes a message
// error with that text unchanged.
#include <type_traits>
#include <utility>

#include "platform/app.h"
#include "store/desktop_error.h"

namespace velmo {

template <class T>
DResult<T> from_platform(platform::Result<T> result) {
  if (!result) return fail(std::move(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace velmo
