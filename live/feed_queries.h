#pragma once
// What pages poll for: the feed entries and join entries after the highest
// sequence number they have seen, with the connection status and cursors.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "store/desktop_error.h"

namespace velmo {

struct LiveState;
struct StoreState;

inline constexpr std::int64_t kFeedQueryRowLimit = 500;

// Arguments of the feed query; every one is optional.
struct FeedQuery {
  std::optional<std::int64_t> since;
  std::optional<std::vector<std::string>> events;
  std::optional<std::string> event_type;
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> offset;
};

// {"clearSeq", "eventTotals", "latestSeq", "messages", "status"}. Without
// eventType, limit and offset (the pages' polling) the newest stored rows of
// the session after the cursor are merged with the buffered entries not yet
// stored; with any of them only the stored window of rows is answered.
DResult<nlohmann::json> get_tiktok_messages(StoreState& store, LiveState& live, const FeedQuery& query);

// {"clearSeq", "joins", "latestSeq", "status"}: buffered joins after the cursor.
DResult<nlohmann::json> get_tiktok_joins(LiveState& live, std::optional<std::int64_t> since);

// The same two with the records the application holds (the page commands).
DResult<nlohmann::json> get_tiktok_messages(platform::App& app, const FeedQuery& query);
DResult<nlohmann::json> get_tiktok_joins(platform::App& app, std::optional<std::int64_t> since);

}  // namespace velmo
