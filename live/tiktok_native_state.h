#pragma once
// The state of the application's one live connection (member `tiktok` of
// LiveState): who is connected, the status and its Indonesian texts, the
// in-memory feed and join buffers, the counters and sequence numbers of the
// current live session, and the connection generation that lets a newer
// connect or a disconnect retire an older live session task.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace velmo {

inline constexpr std::size_t kFeedBufferLimit = 500;  // newest feed entries kept in memory
inline constexpr std::size_t kJoinBufferLimit = 300;  // newest join entries kept in memory

struct TikTokNativeState {
  std::string username;                 // cleaned user name of the last connect; kept by a disconnect
  std::string room_id;                  // room id of the connected room
  std::string live_session_key;         // "{username}-{connect time ms}"; empty until the first connect
  std::string status = "disconnected";  // "disconnected", "connecting", "connected" or "error"
  std::string last_error;               // Indonesian explanation of the last failed connect
  std::string last_warning;             // Indonesian notice of a retry or of the end of the live/stream
  std::deque<nlohmann::json> messages;  // newest 500 feed entries, oldest first
  std::deque<nlohmann::json> joins;     // newest 300 join entries, oldest first
  std::int64_t message_count = 0;
  std::int64_t join_count = 0;
  std::int64_t viewer_count = 0;
  std::int64_t total_viewer_count = 0;
  std::int64_t last_message_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t message_seq = 0;  // last number given to a feed entry
  std::int64_t join_seq = 0;     // last number given to a join entry
  std::int64_t clear_seq = 0;    // number of clears so far
  std::uint64_t generation = 0;  // raised by every connect with a user name and every disconnect
  bool is_connected = false;
  bool is_connecting = false;
  bool active = false;  // the current live session may still add entries

  // The running live connection of the current generation. Dropping it stops
  // that connection at once; a disconnect or a newer connect takes it out
  // under the lock and drops it after releasing the lock.
  std::shared_ptr<void> live_connection;

  // The live session key that feed entries last recorded as the active dock
  // session (with an empty user name); while it is unchanged the record
  // need not be written again for every entry. A connect forgets it.
  std::string dock_session_recorded;

  // Feed entries of the current live session that could not be stored; the
  // warning counts them. A connect starts again at 0.
  std::int64_t failed_stores = 0;

  // The initial record: status "disconnected", everything else empty or 0,
  // `updated_at` the given time.
  static TikTokNativeState make_default(std::int64_t now);

  // The status object of the record (keys written in sorted order). Only
  // reads; the caller holds the lock.
  nlohmann::json status_value() const;
};

// Appends `entry` and drops the oldest entries beyond `limit`.
void push_bounded(std::deque<nlohmann::json>& buffer, nlohmann::json entry, std::size_t limit);

}  // namespace velmo
