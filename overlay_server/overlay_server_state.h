#pragma once
// The local server's status and one record of the registry of pages seen
// polling it (members of LocalServerState).
#include <cstdint>
#include <string>

namespace velmo {

struct OverlayServerState {
  bool running = false;
  std::string last_error;  // the last bind or accept error text; empty while none
};

// One client, keyed by method, route, peer IP and user agent.
struct RuntimeClientRecord {
  std::string method;
  std::string route;
  std::string query;        // masked query of the latest request
  std::string user_agent;   // cut to 160 characters, "unknown" when absent
  std::string remote_addr;  // IP:port of the latest request
  std::string local_addr;   // IP:port of the latest request
  std::int64_t first_seen_ms = 0;
  std::int64_t last_seen_ms = 0;
  std::int64_t request_count = 0;
};

}  // namespace velmo
