/*
 * Answers polls for feed entries and joins. A feed query first notes the live state in a snapshot,
 * then reads the newest stored number, the stored rows and the totals, and finally merges in
 * buffered entries that the rows lack. That order matters, because the newest number in the answer
 * becomes the page's next cursor. Joins come from memory alone and are answered under a single
 * hold of the lock. Entries are selected by a sequence number greater than the caller's cursor.
 */
#include "live/feed_queries.h"

#include <algorithm>
#include <set>
#include <span>
#include <unordered_set>
#include <utility>

#include "game_dock/dock_feed_store.h"
#include "live/feed_numbers.h"
#include "live/live_state.h"
#include "store/db.h"
#include "store/registered_state.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// Sorted newest first so that the limit keeps the newest rows; stored_rows turns them round
// afterwards.
constexpr const char* kRowsAnyType =
    "SELECT payload FROM live_events\n"
    "         WHERE live_session_id = ?1 AND seq > ?2\n"
    "         ORDER BY seq DESC LIMIT ?3 OFFSET ?4";
constexpr const char* kRowsOfType =
    "SELECT payload FROM live_events\n"
    "         WHERE live_session_id = ?1 AND seq > ?2 AND event_type = ?3\n"
    "         ORDER BY seq DESC LIMIT ?4 OFFSET ?5";
constexpr const char* kTotals = "SELECT event_type, total FROM live_event_totals WHERE live_session_id = ?1";

bool is_blank(const std::string& text) { return trim(text).empty(); }

// An entry whose "eventType" is missing or not a string matches no type.
bool type_in_set(const json& entry, const std::set<std::string>& types) {
  const auto it = entry.find("eventType");
  return it != entry.end() && it->is_string() && types.contains(it->get_ref<const std::string&>());
}

// Buffered highlight copies show in the polling answer whatever types it asks for.
bool is_highlight(const json& entry) {
  const auto manual = entry.find("manualHighlight");
  if (manual != entry.end() && manual->is_boolean() && manual->get<bool>()) return true;
  const auto target = entry.find("testTarget");
  return target != entry.end() && target->is_string() && target->get_ref<const std::string&>() == "chat-highlight";
}

// What the feed query notes of the live state in one short hold of the lock.
struct FeedSnapshot {
  json status;
  // The live session's own key, or the active dock session when that key is blank. Later reads use
  // this copy, so they stay with one session even if the live key changes meanwhile.
  std::string session;
  std::int64_t message_seq = 0;
  std::int64_t clear_seq = 0;
  // Copies, because the buffer may change once the lock is released.
  std::vector<json> buffered;
};

DResult<FeedSnapshot> snapshot_feed(LiveState& live_state, StoreState& store, std::int64_t cursor) {
  auto live = live_state.tiktok.lock(kTikTokLockFailed);
  if (!live) return std::unexpected(live.error());
  const auto& s = **live;
  FeedSnapshot snap;
  snap.status = s.status_value();
  if (!is_blank(s.live_session_key)) {
    snap.session = s.live_session_key;
  } else {
    // The one place where `db` is taken while `tiktok` is held.
    auto dock = read_active_dock_session_id(store);
    if (!dock) return std::unexpected(dock.error());
    snap.session = std::move(*dock);
  }
  snap.message_seq = s.message_seq;
  snap.clear_seq = s.clear_seq;
  // Taken under the same lock as message_seq, so the number and the entries belong together. An
  // entry without a usable "seq" counts as 0 and is left out for a cursor of 0 or more.
  for (const auto& entry : s.messages)
    if (feed_seq_value(entry) > cursor) snap.buffered.push_back(entry);
  return snap;
}

// The stored rows of the session after the cursor, newest `limit` after
// skipping `offset`, answered oldest first.
DResult<std::vector<json>> stored_rows(StoreState& store, const std::string& session, std::int64_t cursor,
                                       const std::optional<std::string>& type_filter, std::int64_t limit,
                                       std::int64_t offset) {
  // Collected as sealed bytes, so the `db` lock is not held during decoding.
  std::vector<std::vector<std::uint8_t>> payloads;
  {
    auto db = store.db.lock(kDbLockFailed);
    if (!db) return std::unexpected(db.error());
    auto st = Statement::prepare((*db)->get(), type_filter ? kRowsOfType : kRowsAnyType);
    if (!st) return std::unexpected(st.error());
    st->bind(1, session).bind(2, cursor);
    // The type takes ?3 in the filtered statement and moves limit and offset to ?4 and ?5;
    // otherwise they are ?3 and ?4.
    const int next = type_filter ? 4 : 3;
    if (type_filter) st->bind(3, *type_filter);
    st->bind(next, limit).bind(next + 1, offset);
    for (;;) {
      auto row = st->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
      payloads.push_back(st->column_blob(0));
    }
  }
  // Unsealed after the lock; rows that do not open are left out.
  auto rows = decode_dock_rows(store.cipher, payloads);
  std::reverse(rows.begin(), rows.end());
  return rows;
}

// Counts for the whole session, whatever cursor or types the query has. They are read under a
// later hold of the `db` lock than the rows, so they may already include an entry the rows do not
// show.
DResult<json> event_totals(StoreState& store, const std::string& session) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return std::unexpected(db.error());
  auto st = Statement::prepare((*db)->get(), kTotals);
  if (!st) return std::unexpected(st.error());
  st->bind(1, session);
  json totals = json::object();
  for (;;) {
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    totals[st->column_text(0)] = st->column_int(1);
  }
  return totals;
}

}  // namespace

DResult<json> get_tiktok_messages(StoreState& store, LiveState& live_state, const FeedQuery& query) {
  // Arguments, mode and the type filter.
  const std::int64_t cursor = query.since.value_or(0);
  // A limit of 0 or below becomes 1, and one above kFeedQueryRowLimit is cut to it; a negative
  // offset becomes 0.
  const std::int64_t limit =
      query.limit ? std::clamp<std::int64_t>(*query.limit, 1, kFeedQueryRowLimit) : kFeedQueryRowLimit;
  const std::int64_t offset = query.offset ? std::max<std::int64_t>(*query.offset, 0) : 0;
  std::set<std::string> types;
  if (query.events)
    for (const auto& e : *query.events)
      if (!is_blank(e)) types.insert(e);
  const bool has_event_type = query.event_type && !is_blank(*query.event_type);
  // Decided by whether the arguments are present and not by their values: an offset of 0 also
  // selects paging.
  const bool paged = has_event_type || query.limit || query.offset;
  std::optional<std::string> type_filter;
  // An event type overrides the `events` list. A single listed type is also filtered in SQL, but
  // does not by itself switch to paging.
  if (has_event_type)
    type_filter = *query.event_type;
  else if (types.size() == 1)
    type_filter = *types.begin();

  // The live state.
  auto snap = snapshot_feed(live_state, store, cursor);
  if (!snap) return std::unexpected(snap.error());
  // The newest stored number is read before the stored rows: an entry stored
  // while this answer is gathered must not raise the answer's newest number
  // without being in it, or the page's cursor would pass it for good.
  auto stored_latest = dock_latest_seq_for_session(store, snap->session);
  if (!stored_latest) return std::unexpected(stored_latest.error());

  // Stored rows.
  auto rows = stored_rows(store, snap->session, cursor, type_filter, limit, offset);
  if (!rows) return std::unexpected(rows.error());
  std::vector<json> messages;
  messages.reserve(rows->size() + snap->buffered.size());
  // With a type filter the SQL has already chosen the rows; a list of several types is applied
  // here.
  for (auto& row : *rows)
    if (type_filter || types.empty() || type_in_set(row, types)) messages.push_back(std::move(row));

  // Buffered entries not stored yet (the stored copy wins); polling only.
  if (!paged) {
    // With stored rows 41 and 42 and buffered entries 42 and 43, the set starts as {41, 42}, so
    // only 43 is added.
    std::unordered_set<std::int64_t> seen;
    for (const auto& m : messages)
      if (auto seq = json_member_i64(m, "seq")) seen.insert(*seq);
    for (auto& entry : snap->buffered) {
      // Highlight copies pass even when their type was not asked for.
      if (!types.empty() && !type_in_set(entry, types) && !is_highlight(entry)) continue;
      const std::int64_t seq = feed_seq_value(entry);
      if (seen.insert(seq).second) messages.push_back(std::move(entry));
    }
    // Needed because buffered entries were appended at the end, and a highlight or a not yet
    // stored entry may belong between stored rows. Being stable, the sort keeps entries with equal
    // numbers in their order.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const json& a, const json& b) { return feed_seq_value(a) < feed_seq_value(b); });
  }

  // Cursors and totals.
  auto totals = event_totals(store, snap->session);
  if (!totals) return std::unexpected(totals.error());

  json answer = json::object();
  answer["status"] = std::move(snap->status);
  answer["messages"] = json(std::move(messages));
  answer["eventTotals"] = std::move(*totals);
  // Either side can be ahead: the live counter when the newest entries are not stored yet, the
  // stored number when the counter is behind the session's rows, as with 12 against 15, which
  // gives 15.
  answer["latestSeq"] = std::max(snap->message_seq, *stored_latest);
  answer["clearSeq"] = snap->clear_seq;
  return answer;
}

// No database is involved, so the list and latestSeq describe the same moment.
DResult<json> get_tiktok_joins(LiveState& live_state, std::optional<std::int64_t> since) {
  const std::int64_t cursor = since.value_or(0);
  auto live = live_state.tiktok.lock(kTikTokLockFailed);
  if (!live) return std::unexpected(live.error());
  const auto& s = **live;
  json joins = json::array();
  for (const auto& entry : s.joins)
    if (feed_seq_value(entry) > cursor) joins.push_back(entry);
  json answer = json::object();
  answer["status"] = s.status_value();
  answer["joins"] = std::move(joins);
  answer["latestSeq"] = s.join_seq;
  answer["clearSeq"] = s.clear_seq;
  return answer;
}

DResult<json> get_tiktok_messages(platform::App& app, const FeedQuery& query) {
  auto store = require_state<StoreState>(app);
  if (!store) return std::unexpected(store.error());
  auto live_state = require_state<LiveState>(app);
  if (!live_state) return std::unexpected(live_state.error());
  return get_tiktok_messages(**store, **live_state, query);
}

DResult<json> get_tiktok_joins(platform::App& app, std::optional<std::int64_t> since) {
  auto live_state = require_state<LiveState>(app);
  if (!live_state) return std::unexpected(live_state.error());
  return get_tiktok_joins(**live_state, since);
}

}  // namespace velmo
