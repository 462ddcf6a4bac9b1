#pragma once
// The stored dock feed: one sealed `live_events` row per feed entry with its
// per-session count in `live_event_totals`, the highest stored sequence
// number of a session (so numbering continues across restarts), and the
// record of the dock's active session in the key-value store.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kDefaultDockSessionId = "default-dock-session";
// Every this many sequence numbers, storing an entry prunes the old rows.
inline constexpr std::int64_t kDockPruneEverySeq = 250;

// The session id the dock currently shows: "dock"/"active_session" as an
// object's "sessionId" or a bare text, untrimmed; "default-dock-session" when
// missing or blank. Fails with the key-value store's error.
DResult<std::string> read_active_dock_session_id(StoreState& store);

// Writes {"sessionId", "updatedAt", "username"} to "dock"/"active_session".
DResult<void> write_active_dock_session_id(StoreState& store, const std::string& session_id,
                                           const std::string& username);

// The highest stored seq of the session, 0 when it has none or the query
// fails; fails only when the database lock is broken.
DResult<std::int64_t> dock_latest_seq_for_session(StoreState& store, const std::string& session_id);

// Stores one feed entry and counts it, both in one transaction; every 250th
// seq then prunes the table to its newest 30000 rows.
DResult<void> persist_dock_live_event(StoreState& store, const std::string& session_id, std::int64_t seq,
                                      const std::string& event_type, const nlohmann::json& entry);

// Opens stored payloads in order, leaving out those that do not open.
std::vector<nlohmann::json> decode_dock_rows(const Cipher& cipher, std::span<const std::vector<std::uint8_t>> payloads);

}  // namespace velmo
