#pragma once
// The gift game's and the dock's state record: the game documents and the
// dock audio leases, each behind its own lock, kept in memory only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "store/guarded.h"

namespace velmo {

// Answered when a member's lock was left broken.
inline constexpr const char* kGameLockFailed = "Game state lock failed";
inline constexpr const char* kDockAudioLockFailed = "Dock audio lease lock failed.";

// Any page may name a new game session, so the sessions kept are bounded;
// past this many, the one idle longest makes room.
inline constexpr std::size_t kMaxGameSessions = 256;

struct GameSession {
  nlohmann::json state;         // the session's state document
  std::uint64_t last_used = 0;  // the use counter's value at the last request
};

struct GameInteractiveNativeState {
  std::map<std::string, GameSession> sessions;  // by game session id
  std::uint64_t uses = 0;                       // counts requests, orders the sessions by idleness
};

// One page's claim on playing the dock's alert sounds.
struct DockAudioLease {
  std::string client_id;        // trimmed, at most 96 code points
  std::string client_type;      // "dialog", "main" or "url"
  std::int64_t last_seen = 0;   // ms of the latest claim
  std::int64_t first_seen = 0;  // ms of the claim that created the lease
};

using DockAudioLeaseState = std::map<std::string, DockAudioLease>;

struct GameDockState {
  Guarded<GameInteractiveNativeState> games;
  Guarded<DockAudioLeaseState> dock_audio_leases;
};

}  // namespace velmo
