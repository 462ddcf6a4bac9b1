/*
 * Empties the live feed or repeats one of its entries as a highlight. Both operations change the
 * buffers and counters of the live state under the `tiktok` lock, the same lock under which new
 * entries get their numbers. Clearing then goes on to the database after letting that lock go,
 * while highlighting stays in memory. The overloads taking the application only look up the
 * registered state and pass it on.
 */
#include "live/feed_clear_highlight.h"

#include <string>
#include <utility>

#include "game_dock/dock_feed_store.h"
#include "live/feed_numbers.h"
#include "live/feed_records.h"
#include "live/live_state.h"
#include "store/db.h"
#include "store/registered_state.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kDeleteRows = "DELETE FROM live_events WHERE live_session_id = ?1";
constexpr const char* kDeleteTotals = "DELETE FROM live_event_totals WHERE live_session_id = ?1";

// The caller must hold the `db` lock for as long as this runs. Binds the session as the one
// parameter both statements take.
DResult<void> run_with_session(sqlite3* db, const char* sql, const std::string& session) {
  auto st = Statement::prepare(db, sql);
  if (!st) return std::unexpected(st.error());
  st->bind(1, session);
  return st->run();
}

}  // namespace

DResult<json> clear_tiktok_messages(StoreState& store, LiveState& live_state, Clock& clock) {
  std::string session;
  std::int64_t clear_seq = 0;
  {
    // Held to the end of this block only, so the deletes below do not keep the live feed waiting.
    auto live = live_state.tiktok.lock(kTikTokLockFailed);
    if (!live) return std::unexpected(live.error());
    auto& s = **live;
    if (!trim(s.live_session_key).empty()) {
      session = s.live_session_key;
    } else {
      // Read while `tiktok` is held: the system's one lock order.
      auto dock = read_active_dock_session_id(store);
      // The session is settled before anything is emptied, so a failed read here leaves buffers
      // and counters as they were.
      if (!dock) return std::unexpected(dock.error());
      session = std::move(*dock);
    }
    s.messages.clear();
    s.joins.clear();
    s.message_count = 0;
    s.join_count = 0;
    s.message_seq = 0;
    s.join_seq = 0;
    // Numbering restarts at 1, so a poll that still sends cursor 40 would miss the new entries 1
    // to 40. The raised clearSeq in the answers is what shows the restart; at the largest value it
    // stays put.
    s.clear_seq = saturating_add(s.clear_seq, 1);
    s.updated_at = now_ms(clock);
    clear_seq = s.clear_seq;
  }

  // Both tables in one transaction, so rows and totals never disagree.
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return std::unexpected(db.error());
  sqlite3* conn = (*db)->get();
  auto transaction = Transaction::begin(conn);
  if (!transaction) return std::unexpected(transaction.error());
  if (auto r = run_with_session(conn, kDeleteRows, session); !r) return std::unexpected(r.error());
  if (auto r = run_with_session(conn, kDeleteTotals, session); !r) return std::unexpected(r.error());
  // Reached only when both deletes succeeded.
  if (auto r = transaction->commit(); !r) return std::unexpected(r.error());
  return json{{"ok", true}, {"clearSeq", clear_seq}, {"latestSeq", 0}};
}

DResult<json> highlight_tiktok_message(LiveState& live_state, Clock& clock, std::int64_t seq) {
  auto live = live_state.tiktok.lock(kTikTokLockFailed);
  if (!live) return std::unexpected(live.error());
  auto& s = **live;

  const json* source = nullptr;
  for (const auto& entry : s.messages) {
    if (feed_seq_value(entry) == seq) {
      source = &entry;
      break;
    }
  }
  // A non-object is refused as well, because setting members on it below would throw.
  if (!source || !source->is_object())
    return json{{"ok", false}, {"error", "message-not-found"}, {"latestSeq", s.message_seq}};

  // A full copy, taken before the push: adding to a bounded buffer may move or drop the entry
  // `source` points to. The original keeps its own number.
  json copy = *source;
  const std::int64_t now = now_ms(clock);
  // With message_seq at 12, highlighting entry 7 appends a copy numbered 13 whose id starts
  // "chat-highlight-13-". Polls with a cursor of 12 therefore see it as new.
  const std::int64_t number = ++s.message_seq;
  copy["seq"] = number;
  copy["id"] = "chat-highlight-" + std::to_string(number) + "-" + std::to_string(now);
  copy["manualHighlight"] = true;
  copy["testTarget"] = "chat-highlight";
  copy["receivedAt"] = now;
  if (!copy.contains("actions")) copy["actions"] = empty_tiktok_actions();
  // The copy goes into the buffer alone and is not written to the database here, so it reaches
  // pages through the polling query and not through the paged one.
  push_bounded(s.messages, std::move(copy), kFeedBufferLimit);
  s.updated_at = now;
  return json{{"ok", true}, {"latestSeq", number}};
}

DResult<json> clear_tiktok_messages(platform::App& app) {
  auto store = require_state<StoreState>(app);
  if (!store) return std::unexpected(store.error());
  auto live_state = require_state<LiveState>(app);
  if (!live_state) return std::unexpected(live_state.error());
  return clear_tiktok_messages(**store, **live_state, app.clock());
}

DResult<json> highlight_tiktok_message(platform::App& app, std::int64_t seq) {
  auto live_state = require_state<LiveState>(app);
  if (!live_state) return std::unexpected(live_state.error());
  return highlight_tiktok_message(**live_state, app.clock(), seq);
}

}  // namespace velmo
