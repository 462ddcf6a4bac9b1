/*
 * Builds the initial connection record, renders its status fields as JSON and keeps the feed and
 * join buffers within their limits.
 */
#include "live/tiktok_native_state.h"

#include <utility>

namespace velmo {

TikTokNativeState TikTokNativeState::make_default(std::int64_t now) {
  TikTokNativeState s;
  s.updated_at = now;
  return s;
}

nlohmann::json TikTokNativeState::status_value() const {
  nlohmann::json out = nlohmann::json::object();
  out["status"] = status;
  out["username"] = username;
  out["roomId"] = room_id;
  out["liveSessionKey"] = live_session_key;
  out["isConnected"] = is_connected;
  out["isConnecting"] = is_connecting;
  out["lastError"] = last_error;
  out["lastWarning"] = last_warning;
  out["messageCount"] = message_count;
  out["joinCount"] = join_count;
  out["viewerCount"] = viewer_count;
  out["totalViewerCount"] = total_viewer_count;
  out["lastMessageAt"] = last_message_at;
  out["updatedAt"] = updated_at;
  return out;
}

void push_bounded(std::deque<nlohmann::json>& buffer, nlohmann::json entry, std::size_t limit) {
  // Appending comes before trimming, so with a limit of 500 the 501st entry pushes out the first,
  // and a limit of 0 leaves the buffer empty.
  buffer.push_back(std::move(entry));
  while (buffer.size() > limit) buffer.pop_front();
}

}  // namespace velmo
