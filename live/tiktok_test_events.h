#pragma once
// Made-up feed entries (and, for some overlays, a join) from a test viewer,
// so the user can try an overlay without a live stream. They are numbered
// and buffered like live entries and stored in the dock feed, but are not
// sent to the windows or offered to song requests.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/clock.h"
#include "store/desktop_error.h"

namespace velmo {

struct LiveState;
struct StoreState;

// `target` names the overlay the test is for ("chat-box" when blank);
// `options` may choose the event type and gift, like and diamond values.
// Answers {"eventType", "events": 1, "latestJoinSeq", "latestSeq", "ok": true, "target"},
// or the store's failure when the entry could not be stored.
DResult<nlohmann::json> push_tiktok_test_event(StoreState& store, LiveState& live, Clock& clock,
                                               const std::string& target, const std::optional<nlohmann::json>& options);
// The same with the records the application holds (the page command).
DResult<nlohmann::json> push_tiktok_test_event(platform::App& app, const std::string& target,
                                               const std::optional<nlohmann::json>& options);

}  // namespace velmo
