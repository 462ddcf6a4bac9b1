#pragma once
// The gift game's and the dock's state record: the game documents and the
// dock audio leases, each behind its own lock.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "store/guarded.h"

namespace velmo {

// Answered when a member's lock was left broken.
inline constexpr const char* kGameLockFailed = "Game state lock failed";
inline constexpr const char* kDockAudioLockFailed = "Dock audio lease lock failed.";

using GameInteractiveNativeState = std::map<std::string, nlohmann::json>;

struct DockAudioLease {
  std::string client_id;
  std::int64_t expires_at = 0;
};

using DockAudioLeaseState = std::map<std::string, DockAudioLease>;

struct GameDockState {
  Guarded<GameInteractiveNativeState> games;
  Guarded<DockAudioLeaseState> dock_audio_leases;
};

}  // namespace velmo
