#pragma once
// One poll for both feeds: the join and feed queries answered together, with
// their arguments read from a local request's query parameters.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

struct LiveState;
struct StoreState;

// The decoded value of the first query parameter of a name, or nothing. The
// local server passes its own query reader, so this layer needs no HTTP code.
using QueryValueLookup = std::function<std::optional<std::string>(std::string_view name)>;

// {"eventTotals", "joinClearSeq", "joins", "latestJoinSeq",
// "latestMessageSeq", "messageClearSeq", "messages", "ok", "status"}. A kind
// not asked for in "types" contributes an empty stand-by answer.
DResult<nlohmann::json> get_tiktok_events_batch(StoreState& store, LiveState& live,
                                                const QueryValueLookup& query_value);

}  // namespace velmo
