/*
 * Stores feed entries in the database and keeps the active session's record in the key-value
 * store. An entry's plain columns are read and its whole JSON sealed before the database lock is
 * taken, then the row and its per-session count are written in one transaction, and at set
 * sequence numbers old rows are pruned under the same lock. The caller picks the sequence number;
 * dock_latest_seq_for_session gives the point to continue from. Reading back goes through
 * decode_dock_rows, which needs only the cipher and takes no lock.
 */
#include "game_dock/dock_feed_store.h"

#include <algorithm>
#include <optional>

#include "platform/clock.h"
#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {

namespace {

constexpr const char* kDockNamespace = "dock";
constexpr const char* kActiveSessionKey = "active_session";

// The statements keep the layout of the original SQL text: each line after
// the first starts on a new line indented by 13 blanks.
constexpr const char* kInsertEvent =
    "INSERT INTO live_events(live_session_id, seq, event_type, username, gift_id, gift_name, count, diamonds, "
    "received_at, payload)\n"
    "             VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
// The first event of a type in a session inserts the total 1; later ones hit the conflict and add
// 1 to the stored total. This depends on a unique key over live_session_id and event_type.
constexpr const char* kCountEvent =
    "INSERT INTO live_event_totals(live_session_id, event_type, total)\n"
    "             VALUES(?1, ?2, 1)\n"
    "             ON CONFLICT(live_session_id, event_type)\n"
    "             DO UPDATE SET total = total + 1";

const nlohmann::json* member(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  // The result points into obj, so it is valid only while obj lives and is not changed.
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool usable_session_text(const nlohmann::json& v) {
  return v.is_string() && !trim(v.get_ref<const std::string&>()).empty();
}

// True when the table may hold more rows than the pruning keeps. Ids are
// unique, so a table whose ids span at most the limit cannot; the check
// reads the two ends of the id index instead of walking the table.
bool may_exceed_prune_limit(sqlite3* db) {
  // With a limit of 30000, ids 1 to 30000 span 29999 and cannot exceed it, while 1 to 30001 span
  // 30000 and may. Gaps in the ids can give true for a smaller table, which costs only an unneeded
  // prune.
  auto st = Statement::prepare(db, "SELECT MAX(id) - MIN(id) FROM live_events");
  // A check that cannot run answers true, so the prune is attempted rather than skipped.
  if (!st) return true;
  auto row = st->step();
  if (!row || !*row) return true;
  // On an empty table MAX and MIN are null, and so is their difference: nothing to prune.
  return st->column_is_null(0) ? false : st->column_int(0) >= kPersistedLiveEventLimit;
}

}  // namespace

DResult<std::string> read_active_dock_session_id(StoreState& store) {
  auto doc = kv_get(store, kDockNamespace, kActiveSessionKey);
  if (!doc) return fail(doc.error());
  if (!*doc) return std::string(kDefaultDockSessionId);
  const auto& v = **doc;
  if (v.is_object()) {
    const auto* id = member(v, "sessionId");
    // The trim only decides whether the id is blank; the stored text is returned with its outer
    // blanks, so it still equals the id it was written as.
    if (id && id->is_string()) return usable_session_text(*id) ? id->get<std::string>() : kDefaultDockSessionId;
    return std::string(kDefaultDockSessionId);
  }
  if (usable_session_text(v)) return v.get<std::string>();
  return std::string(kDefaultDockSessionId);
}

DResult<void> write_active_dock_session_id(StoreState& store, const std::string& session_id,
                                           const std::string& username) {
  nlohmann::json record = {{"sessionId", session_id}, {"updatedAt", now_ms()}, {"username", username}};
  return kv_set(store, kDockNamespace, kActiveSessionKey, record);
}

DResult<std::int64_t> dock_latest_seq_for_session(StoreState& store, const std::string& session_id) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  auto st =
      Statement::prepare((*db)->get(), "SELECT COALESCE(MAX(seq), 0) FROM live_events WHERE live_session_id = ?1");
  if (!st) return 0;
  st->bind(1, session_id);
  auto row = st->step();
  if (!row || !*row) return 0;
  return st->column_int(0);
}

DResult<void> persist_dock_live_event(StoreState& store, const std::string& session_id, std::int64_t seq,
                                      const std::string& event_type, const nlohmann::json& entry) {
  // The columns, read without any lock.
  static const nlohmann::json kNoActions = nlohmann::json::object();
  const nlohmann::json* actions_member = member(entry, "actions");
  // Anything but an object counts as no actions, so the gift columns fall back to empty texts and
  // zeros. The fallback is static because the reference outlives this line.
  const nlohmann::json& actions = actions_member && actions_member->is_object() ? *actions_member : kNoActions;
  const std::string username = json_text_member(entry, "username").value_or("");
  const std::string gift_id = json_text_member(actions, "giftId").value_or("");
  const std::string gift_name = json_text_member(actions, "giftName").value_or("");
  const std::int64_t gifts = json_member_i64(actions, "giftCount").value_or(0);
  const std::int64_t likes = json_member_i64(actions, "likeCount").value_or(0);
  // Gifts and likes share one column, and an entry with neither still counts as one: giftCount 5
  // gives 5, likeCount 12 gives 12, a plain comment gives 1.
  const std::int64_t count = std::max<std::int64_t>({gifts, likes, 1});
  const std::int64_t diamonds = json_member_i64(actions, "diamondCount").value_or(0);
  const std::int64_t received_at = json_member_i64(entry, "receivedAt").value_or(now_ms());

  // Sealed before the lock.
  auto sealed = encrypt_json(store.cipher, entry);
  if (!sealed) return fail(sealed.error());

  // Row and count in one transaction, then the periodic prune. The
  // statements are kept with the connection: this runs for every entry.
  auto lock = store.db.lock(kDbLockFailed);
  if (!lock) return fail(lock.error());
  Db& conn = **lock;
  sqlite3* db = conn.get();

  auto transaction = Transaction::begin(db, Transaction::Mode::Deferred);
  if (!transaction) return fail(transaction.error());
  {
    // The statement handles live only in this block, so they are gone before the commit.
    auto insert = cached_statement(conn, kInsertEvent);
    if (!insert) return fail(insert.error());
    (*insert)
        ->bind(1, session_id)
        .bind(2, seq)
        .bind(3, event_type)
        .bind(4, username)
        .bind(5, gift_id)
        .bind(6, gift_name)
        .bind(7, count)
        .bind(8, diamonds)
        .bind(9, received_at)
        .bind(10, std::span<const std::uint8_t>(*sealed));
    if (auto r = (*insert)->run(); !r) return r;
    auto total = cached_statement(conn, kCountEvent);
    if (!total) return fail(total.error());
    (*total)->bind(1, session_id).bind(2, event_type);
    if (auto r = (*total)->run(); !r) return r;
  }
  if (auto r = transaction->commit(); !r) return r;
  // The test for seq above 0 is needed because 0 % 250 is also 0. The prune runs after the commit,
  // so when it fails the caller gets an error although the entry is already stored and counted.
  if (seq > 0 && seq % kDockPruneEverySeq == 0 && may_exceed_prune_limit(db)) return prune_persisted_live_events(db);
  return {};
}

std::vector<nlohmann::json> decode_dock_rows(const Cipher& cipher,
                                             std::span<const std::vector<std::uint8_t>> payloads) {
  std::vector<nlohmann::json> out;
  out.reserve(payloads.size());
  for (const auto& payload : payloads) {
    // A payload that fails to open is skipped without a placeholder, so the result can be shorter
    // than the input and its indexes need not match.
    auto value = decrypt_json(cipher, payload);
    if (value) out.push_back(std::move(*value));
  }
  return out;
}

}  // namespace velmo
