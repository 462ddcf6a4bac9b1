#pragma once
// The YouTube player's state record: the queue and the player's status,
// behind one lock, kept only in memory.
#include <utility>

#include "store/guarded.h"
#include "youtube/youtube_native_state.h"

namespace velmo {

// Answered when the lock was left broken.
inline constexpr const char* kYouTubeLockFailed = "YouTube state lock failed.";

struct YouTubeState {
  Guarded<YouTubeNativeState> player;

  explicit YouTubeState(YouTubeNativeState initial) : player(std::move(initial)) {}
};

}  // namespace velmo
