#pragma once
// Local server status (member `overlay_server`) and the registry of pages seen
// polling it (member `runtime_clients`).
#include <cstdint>
#include <string>

namespace velmo {

struct OverlayServerState {
  bool running = false;
  std::string last_error;
};

struct RuntimeClientRecord {
  std::string method;
  std::string route;
  std::string query;
  std::string user_agent;
  std::string remote_addr;
  std::int64_t first_seen_at = 0;
  std::int64_t last_seen_at = 0;
  std::int64_t request_count = 0;
};

}  // namespace velmo
