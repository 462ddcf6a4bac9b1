/*
 * Reads the query parameters of one poll, runs the join query and the feed query as asked, and
 * merges the two results into a single flat answer. Each kind starts from an empty stand-by object
 * that a successful query replaces, so the merging code need not know which kinds ran. An error in
 * either query ends the whole call. The two queries lock the live state separately, so the merged
 * parts may come from slightly different moments.
 */
#include "live/feed_events_batch.h"

#include <vector>

#include "live/feed_numbers.h"
#include "live/feed_queries.h"
#include "routes/request_helpers.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// Comma-separated pieces, trimmed, empty ones dropped.
std::vector<std::string> split_list(std::string_view text) {
  // "join, ,message" gives "join" and "message"; an empty text gives an empty list.
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    std::string piece = trim(text.substr(start, end - start));
    if (!piece.empty()) out.push_back(std::move(piece));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// The second name counts only when the first is absent. A first value that is present but does not
// parse is not replaced by the second.
std::optional<std::int64_t> first_i64(const QueryValueLookup& query_value, const char* first, const char* second) {
  auto text = query_value(first);
  if (!text) text = query_value(second);
  if (!text) return std::nullopt;
  return parse_query_i64(*text);
}

// The pointer refers into `object` and is valid only while that object lives unchanged.
const json* member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::int64_t member_i64(const json& object, const char* key) { return json_member_i64(object, key).value_or(0); }

}  // namespace

DResult<json> get_tiktok_events_batch(StoreState& store, LiveState& live, const QueryValueLookup& query_value) {
  // Which kinds are asked for.
  bool want_joins = false;
  bool want_messages = false;
  // Without "types" both kinds are wanted.
  const auto kinds = split_list(query_value("types").value_or("join,message"));
  for (const auto& kind : kinds) {
    const std::string k = ascii_lower(kind);
    if (k == "join" || k == "joins") want_joins = true;
    if (k == "message" || k == "messages") want_messages = true;
  }
  // A "types" that is empty or holds just commas also means both. A list of unknown names does
  // not: neither query runs and the answer holds the stand-by values.
  if (kinds.empty()) want_joins = want_messages = true;

  // Joins.
  json joins = {{"joins", json::array()}, {"latestSeq", 0}, {"clearSeq", 0}};
  if (want_joins) {
    auto r = get_tiktok_joins(live, first_i64(query_value, "joinSince", "joinsSince"));
    if (!r) return std::unexpected(r.error());
    joins = std::move(*r);
  }

  // Feed entries.
  json messages = {{"messages", json::array()}, {"latestSeq", 0}, {"clearSeq", 0}, {"eventTotals", json::object()}};
  if (want_messages) {
    FeedQuery q;
    q.since = first_i64(query_value, "messageSince", "since");
    if (auto events = query_value("events")) q.events = split_list(*events);
    q.event_type = query_value("eventType");
    // A limit, an offset or an event type that is not blank switches the feed query to its paged
    // mode, which answers from stored rows and leaves the buffer out.
    if (auto limit = query_value("limit")) q.limit = parse_query_i64(*limit);
    if (auto offset = query_value("offset")) q.offset = parse_query_i64(*offset);
    auto r = get_tiktok_messages(store, live, q);
    if (!r) return std::unexpected(r.error());
    messages = std::move(*r);
  }

  // One answer.
  json status = json::object();
  // The stand-by objects have no "status", so this finds one only if the feed query ran. With both
  // kinds the feed's status wins, being the later reading; with neither it stays an empty object.
  if (const auto* s = member(messages, "status"))
    status = *s;
  else if (const auto* s2 = member(joins, "status"))
    status = *s2;
  json answer = json::object();
  answer["ok"] = true;
  answer["status"] = std::move(status);
  const auto* join_list = member(joins, "joins");
  answer["joins"] = join_list ? *join_list : json::array();
  const auto* message_list = member(messages, "messages");
  answer["messages"] = message_list ? *message_list : json::array();
  answer["latestJoinSeq"] = member_i64(joins, "latestSeq");
  answer["latestMessageSeq"] = member_i64(messages, "latestSeq");
  // Both numbers come from the same live counter. They can differ when a clear falls between the
  // two queries, or when one kind was not asked for and reports 0.
  answer["joinClearSeq"] = member_i64(joins, "clearSeq");
  answer["messageClearSeq"] = member_i64(messages, "clearSeq");
  const auto* totals = member(messages, "eventTotals");
  answer["eventTotals"] = totals ? *totals : json::object();
  return answer;
}

}  // namespace velmo
