/*
 * Stores single live events in SQLite and keeps running totals per live session. Recording
 * encrypts the whole event first, then takes the database lock and writes the event row and the
 * raised totals in one transaction, so neither is committed without the other. Reading takes the
 * same lock and turns total rows into JSON by column position. The SQL texts, the order of the
 * binds and the order of the increments therefore depend on each other and must be changed
 * together.
 */
#include "live/live_stats.h"

#include <array>
#include <cstdint>

#include "live/feed_numbers.h"
#include "store/db.h"
#include "store/json_members.h"
#include "store/sealed_payload.h"

namespace velmo {
namespace {

using nlohmann::json;

// The parameters are bound by number in record_live_event, so a new column needs a new bind there
// as well.
constexpr const char* kInsertEvent =
    "INSERT INTO live_events(live_session_id, event_type, username, gift_id, gift_name, count, diamonds, "
    "received_at, payload)\n"
    "             VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

// Every total is raised with a saturating sum: increments are never
// negative, so a total stops at the signed 64-bit limit instead of turning
// into a floating-point value.
#define VELMO_SATURATING_SUM(col)                                                    \
  "               " col " = CASE WHEN " col " > 9223372036854775807 - excluded." col \
  " THEN 9223372036854775807 ELSE " col " + excluded." col " END,\n"

// Laid out by hand: one SET line per total, as the statement reads.
// clang-format off
constexpr const char* kUpsertStats =
    "INSERT INTO live_stats(live_session_id, gift_total, diamond_total, like_total, follow_total, share_total, "
    "join_total, updated_at)\n"
    "             VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)\n"
    "             ON CONFLICT(live_session_id) DO UPDATE SET\n"
    VELMO_SATURATING_SUM("gift_total")
    VELMO_SATURATING_SUM("diamond_total")
    VELMO_SATURATING_SUM("like_total")
    VELMO_SATURATING_SUM("follow_total")
    VELMO_SATURATING_SUM("share_total")
    VELMO_SATURATING_SUM("join_total")
    "               updated_at = excluded.updated_at";
// clang-format on

#undef VELMO_SATURATING_SUM

// The order of these columns is what stats_record relies on. The two viewer columns are read here,
// but kUpsertStats does not write them. The closing line break separates the list from the FROM
// clause that each query appends.
constexpr const char* kStatsColumns =
    "SELECT live_session_id, viewer_total, viewer_max, gift_total, diamond_total, like_total, follow_total, "
    "share_total, join_total, updated_at\n";

// A missing text is stored as NULL, which keeps it apart from a text that is present but empty.
void bind_text_or_null(Statement& st, int pos, const std::optional<std::string>& text) {
  if (text)
    st.bind(pos, *text);
  else
    st.bind_null(pos);
}

// gift, diamond, like, follow, share, join
std::array<std::int64_t, 6> stats_increments(const std::string& event_type, std::int64_t count, std::int64_t diamonds) {
  // A missing, zero or negative count still stands for one event, so 0 and -3 both become 1 while
  // 5 stays 5.
  const std::int64_t c = count >= 2 ? count : 1;
  const std::int64_t d = diamonds > 0 ? diamonds : 0;
  // Diamonds are counted per gift: count 5 with 10 diamonds adds 5 gifts and 50 diamonds, and
  // count 0 with 10 diamonds adds 1 and 10. The product goes through saturating_mul because both
  // factors come from the event and could overflow a plain multiplication.
  if (event_type == "gift") return {c, saturating_mul(c, d), 0, 0, 0, 0};
  if (event_type == "like") return {0, 0, c, 0, 0, 0};
  // Follows, shares and joins add exactly one, whatever count the event carries.
  if (event_type == "follow") return {0, 0, 0, 1, 0, 0};
  if (event_type == "share") return {0, 0, 0, 0, 1, 0};
  if (event_type == "join") return {0, 0, 0, 0, 0, 1};
  // Other types, including the default "message", raise no total, yet the upsert still runs and so
  // creates the session's row or renews its update time.
  return {0, 0, 0, 0, 0, 0};
}

// Reads the statement's current row, so call it only after a step that reported one.
json stats_record(const Statement& st) {
  json record = json::object();
  record["liveSessionId"] = st.column_text(0);
  record["viewerTotal"] = st.column_int(1);
  record["viewerMax"] = st.column_int(2);
  record["giftTotal"] = st.column_int(3);
  record["diamondTotal"] = st.column_int(4);
  record["likeTotal"] = st.column_int(5);
  record["followTotal"] = st.column_int(6);
  record["shareTotal"] = st.column_int(7);
  record["joinTotal"] = st.column_int(8);
  record["updatedAt"] = st.column_int(9);
  return record;
}

}  // namespace

DResult<json> record_live_event(StoreState& store, const json& event, Clock& clock) {
  const std::string session = json_text_member(event, "liveSessionId").value_or("default-live");
  const std::string event_type = json_text_member(event, "eventType").value_or("message");
  const auto username = json_text_member(event, "username");
  const auto gift_id = json_text_member(event, "giftId");
  const auto gift_name = json_text_member(event, "giftName");
  const std::int64_t count = json_member_i64(event, "count").value_or(0);
  const std::int64_t diamonds = json_member_i64(event, "diamonds").value_or(0);
  const auto received_at = json_member_i64(event, "receivedAt");

  // Encrypting before the lock is taken keeps that work out of the locked section, and a failure
  // returns before anything is written.
  auto payload = encrypt_json(store.cipher, event);
  if (!payload) return std::unexpected(payload.error());

  auto db = store.db.lock(kDbLockFailed);
  if (!db) return std::unexpected(db.error());
  sqlite3* conn = (*db)->get();

  // The error returns below all leave before the commit. The statements are declared after the
  // transaction and so are destroyed before it, and the lock is released last.
  auto transaction = Transaction::begin(conn);
  if (!transaction) return std::unexpected(transaction.error());
  auto insert = Statement::prepare(conn, kInsertEvent);
  if (!insert) return std::unexpected(insert.error());
  insert->bind(1, session).bind(2, event_type);
  bind_text_or_null(*insert, 3, username);
  bind_text_or_null(*insert, 4, gift_id);
  bind_text_or_null(*insert, 5, gift_name);
  // The row keeps count and diamonds as the event gave them, without the corrections made for the
  // totals: a gift with count 0 is stored as 0 but adds 1 to the gift total.
  insert->bind(6, count).bind(7, diamonds).bind(8, received_at ? *received_at : now_ms(clock));
  insert->bind(9, std::span<const std::uint8_t>(*payload));
  if (auto r = insert->run(); !r) return std::unexpected(r.error());

  const auto inc = stats_increments(event_type, count, diamonds);
  auto upsert = Statement::prepare(conn, kUpsertStats);
  if (!upsert) return std::unexpected(upsert.error());
  upsert->bind(1, session);
  // Increment 0 goes to parameter 2 and increment 5 to parameter 7, which matches the column order
  // from gift_total to join_total.
  for (int i = 0; i < 6; ++i) upsert->bind(2 + i, inc[static_cast<std::size_t>(i)]);
  // The update time is the moment of recording, not the event's own "receivedAt", so an event with
  // an old time still moves its session to the front of the list.
  upsert->bind(8, now_ms(clock));
  if (auto r = upsert->run(); !r) return std::unexpected(r.error());
  if (auto r = transaction->commit(); !r) return std::unexpected(r.error());
  return json{{"ok", true}};
}

DResult<json> get_live_stats(StoreState& store, const std::optional<std::string>& live_session_id) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return std::unexpected(db.error());
  sqlite3* conn = (*db)->get();

  if (live_session_id) {
    auto st = Statement::prepare(
        conn, std::string(kStatsColumns) + "                 FROM live_stats WHERE live_session_id = ?1");
    if (!st) return std::unexpected(st.error());
    st->bind(1, *live_session_id);
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    // A session without a row is not an error; its answer holds the id alone, with no zero totals.
    if (!*row) return json{{"liveSessionId", *live_session_id}};
    return stats_record(*st);
  }

  auto st = Statement::prepare(
      conn, std::string(kStatsColumns) + "             FROM live_stats ORDER BY updated_at DESC LIMIT 50");
  if (!st) return std::unexpected(st.error());
  json items = json::array();
  // A step that fails midway discards the items gathered so far, so a partial list is not
  // answered.
  for (;;) {
    auto row = st->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    items.push_back(stats_record(*st));
  }
  return json{{"items", std::move(items)}};
}

}  // namespace velmo
