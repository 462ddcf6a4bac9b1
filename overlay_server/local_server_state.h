#pragma once
// The local server's state record: its status, the registry of pages seen
// polling it and the number of open connections.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "overlay_server/overlay_server_state.h"
#include "store/guarded.h"

namespace velmo {

// Answered when a member's lock was left broken.
inline constexpr const char* kRuntimeClientsLockFailed = "Runtime clients lock failed.";
inline constexpr const char* kOverlayServerLockFailed = "Overlay server state lock failed.";

struct LocalServerState {
  Guarded<OverlayServerState> overlay_server;
  Guarded<std::map<std::string, RuntimeClientRecord>> runtime_clients;
  std::atomic<std::int64_t> active_connections{0};
};

}  // namespace velmo
