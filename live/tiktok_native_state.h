#pragma once
// The state of the application's one live connection (member `tiktok` of
// DesktopState). Filled in by the live session code.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace velmo {

struct TikTokNativeState {
  std::string username;
  std::string room_id;
  std::string live_session_key;
  std::string status = "disconnected";
  std::string last_error;
  std::string last_warning;
  std::deque<nlohmann::json> messages;  // newest 500 feed entries
  std::deque<nlohmann::json> joins;     // newest 300 join entries
  std::map<std::string, std::int64_t> event_counts;
  std::int64_t message_count = 0;
  std::int64_t join_count = 0;
  std::int64_t viewer_count = 0;
  std::int64_t total_viewer_count = 0;
  std::int64_t last_message_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t seq = 0;
  std::int64_t join_seq = 0;
  std::int64_t clear_seq = 0;
  std::uint64_t generation = 0;
  bool connected = false;
  bool connecting = false;
  bool active = false;
};

}  // namespace velmo
