#pragma once
// The one place where a live feed entry is completed, numbered and
// delivered: kept in the in-memory feed, sent to every window as
// "velmo:tiktok-message", stored in the dock feed under the live session key
// and offered to the song-request parser.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "live/feed_records.h"
#include "live/tiktok_native_state.h"
#include "platform/app.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kFeedMessageEvent = "velmo:tiktok-message";
inline constexpr const char* kFeedJoinEvent = "velmo:tiktok-join";

// The dock session that a live session without a key of its own continues:
// the active dock session id (or "dock-session-{now}" when it cannot be read)
// and its highest stored sequence number (0 when that cannot be read). Read
// with no lock of the live connection held.
struct DockSessionHint {
  std::string session_id;
  std::int64_t latest_seq = 0;
};
DockSessionHint read_dock_session_hint(StoreState& store, std::int64_t now);

// Under the `tiktok` lock: a blank live session key takes the hint's session
// id, and the feed counter is raised to the session's highest stored number.
void adopt_dock_session_if_blank(TikTokNativeState& live, const DockSessionHint& hint);

// Numbers and delivers one live feed entry of the live session task of
// `generation`. The entry is dropped, with nothing numbered, sent or stored,
// when the state lock is broken, the live session is no longer active, or
// `generation` is no longer the current one at the moment of numbering.
// Failures of sending and of the song-request offer are ignored; a failed
// store is logged and counted in the live session's warning.
void push_tiktok_message_value(platform::App& app, std::uint64_t generation, const std::string& event_type,
                               const FeedUser* user, const std::string& message, nlohmann::json actions);

}  // namespace velmo
