#pragma once
// The live area's state record: the state of the application's one live
// connection behind its lock. One lock order exists: `tiktok` may be held
// while the store's `db` is taken, never the reverse.
#include <utility>

#include "live/tiktok_native_state.h"
#include "store/guarded.h"

namespace velmo {

// Answered when the lock was left broken.
inline constexpr const char* kTikTokLockFailed = "TikTok state lock failed.";

struct LiveState {
  Guarded<TikTokNativeState> tiktok;

  explicit LiveState(TikTokNativeState initial) : tiktok(std::move(initial)) {}
};

}  // namespace velmo
