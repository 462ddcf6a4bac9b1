#pragma once
// The song requests' state record: the YouTube queue and player, the
// comments waiting for the song-request classifier, each behind its own lock,
// and the locks that keep concurrent changes of the stored song-request
// documents from overwriting each other.
#include <deque>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "song_requests/youtube_native_state.h"
#include "store/guarded.h"

namespace velmo {

// Answered when the lock was left broken.
inline constexpr const char* kYouTubeLockFailed = "YouTube state lock failed.";

struct SongRequestsState {
  Guarded<YouTubeNativeState> youtube;
  // Feed entries waiting for the AI classifier, oldest first (at most 200).
  Guarded<std::deque<nlohmann::json>> song_request_ai_queue;
  // Held across every load-change-save of the playlist document, so that a
  // parser add, a playlist action and a delayed test removal never start from
  // the same stored document and drop each other's change.
  std::mutex playlist_lock;
  // Held across every read-change-store of the settings document.
  std::mutex settings_lock;

  explicit SongRequestsState(YouTubeNativeState initial) : youtube(std::move(initial)) {}
};

}  // namespace velmo
