#pragma once
// A page's own per-session tally of a live stream: events it describes are
// stored in `live_events` (sequence number 0, apart from the dock feed) and
// added to the running totals of `live_stats`.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

// Stores one event object ("liveSessionId", "eventType", "username",
// "giftId", "giftName", "count", "diamonds", "receivedAt"; defaults for what
// is missing) and adds it to its session's totals, both in one transaction.
// Answers {"ok": true}.
DResult<nlohmann::json> record_live_event(StoreState& store, const nlohmann::json& event,
                                          Clock& clock = system_clock());

// The totals of one live session ({"liveSessionId": id} when it has none),
// or {"items": [...]} with the 50 most recently updated sessions.
DResult<nlohmann::json> get_live_stats(StoreState& store, const std::optional<std::string>& live_session_id);

}  // namespace velmo
