#pragma once
// Two operations the user starts on the live feed: emptying it (memory and
// the current session's stored rows) and putting one entry on the
// featured-chat overlay as a numbered highlight copy.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/clock.h"
#include "store/desktop_error.h"

namespace velmo {

struct LiveState;
struct StoreState;

// Empties both buffers and their counters, raises clearSeq and deletes the
// session's stored rows and totals (one transaction). Answers
// {"clearSeq", "latestSeq": 0, "ok": true}.
DResult<nlohmann::json> clear_tiktok_messages(StoreState& store, LiveState& live, Clock& clock);

// Appends a copy of the buffered entry numbered `seq` under the next feed
// number, marked for the "chat-highlight" overlay. Only an entry the feed
// holds is copied: an entry the caller sends along is never taken, so no one
// can put a text of their own on the featured chat. Answers
// {"latestSeq", "ok": true}, or {"error": "message-not-found", "latestSeq",
// "ok": false} when no such entry is buffered.
DResult<nlohmann::json> highlight_tiktok_message(LiveState& live, Clock& clock, std::int64_t seq);

// The same two with the records the application holds (the page commands).
DResult<nlohmann::json> clear_tiktok_messages(platform::App& app);
DResult<nlohmann::json> highlight_tiktok_message(platform::App& app, std::int64_t seq);

}  // namespace velmo
