#pragma once
// The song requests' state record: the YouTube queue and player, and the
// comments waiting for the song-request classifier, each behind its own lock.
#include <deque>
#include <utility>

#include <nlohmann/json.hpp>

#include "song_requests/youtube_native_state.h"
#include "store/guarded.h"

namespace velmo {

// Answered when the lock was left broken.
inline constexpr const char* kYouTubeLockFailed = "YouTube state lock failed.";

struct SongRequestsState {
  Guarded<YouTubeNativeState> youtube;
  Guarded<std::deque<nlohmann::json>> song_request_ai_queue;

  explicit SongRequestsState(YouTubeNativeState initial) : youtube(std::move(initial)) {}
};

}  // namespace velmo
