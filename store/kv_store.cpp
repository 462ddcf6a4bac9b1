/*
 * Keeps JSON documents as sealed blobs in the table `kv`, one row per namespace and key. A write
 * turns the value into text and the text into sealed bytes before it takes the database lock, so a
 * value that cannot be stored fails without touching the row. Single reads go through
 * kv_read_sealed, which copies the bytes out under the lock; they are opened after it is released.
 * kv_list_namespace and kv_replace_if_unchanged open rows while they hold it. A missing row is an
 * ordinary answer, kept apart from errors.
 */
#include "store/kv_store.h"

#include <algorithm>

#include "platform/clock.h"

namespace velmo {

namespace {

// Run for every chat entry and every playlist change, so kept prepared.
constexpr const char* kSelectPayload = "SELECT payload FROM kv WHERE namespace = ?1 AND key = ?2";
// The conflict branch updates the row in place, so its rowid stays. INSERT OR REPLACE would delete
// the row and add a new one, and an overwritten document would then count as newly added in
// kv_keep_newest.
constexpr const char* kUpsertPayload =
    "INSERT INTO kv(namespace, key, payload, updated_at) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(namespace, key) DO UPDATE SET payload = excluded.payload, updated_at = excluded.updated_at";
// On a conflict this statement changes no row, which write_sealed sees as a change count of 0 and
// answers as false.
constexpr const char* kInsertPayloadIfAbsent =
    "INSERT INTO kv(namespace, key, payload, updated_at) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(namespace, key) DO NOTHING";

// Runs one insert statement for sealed bytes (parameters: namespace, key,
// payload, time); answers whether a row was written.
DResult<bool> write_sealed(StoreState& store, const std::string& ns, const std::string& key,
                           std::span<const std::uint8_t> sealed, const char* sql) {
  // Held until the return: sqlite3_changes reports the last finished write on the connection, so
  // another write in between would falsify the answer.
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  auto st = cached_statement(**db, sql);
  if (!st) return fail(st.error());
  (*st)->bind(1, ns).bind(2, key).bind(3, sealed).bind(4, now_ms());
  if (auto r = (*st)->run(); !r) return fail(r.error());
  return sqlite3_changes((*db)->get()) > 0;
}

}  // namespace

// Two layers of answer: an error when the lock, the database or the opening fails, and an empty
// optional when there is no row. A stored JSON null is a row, so it comes back as an optional that
// holds null.
DResult<std::optional<nlohmann::json>> kv_get(StoreState& store, const std::string& ns, const std::string& key) {
  auto sealed = kv_get_sealed(store, ns, key);
  if (!sealed) return fail(sealed.error());
  if (!*sealed) return std::optional<nlohmann::json>();
  auto value = decrypt_json(store.cipher, **sealed);
  if (!value) return fail(value.error());
  return std::optional<nlohmann::json>(std::move(*value));
}

// Text that is not valid UTF-8 fails in stored_json_text, before the database is reached, so the
// earlier row stands.
DResult<void> kv_set(StoreState& store, const std::string& ns, const std::string& key, const nlohmann::json& value) {
  auto text = stored_json_text(value);
  if (!text) return fail(text.error());
  if (auto written = kv_set_text(store, ns, key, *text); !written) return fail(written.error());
  return {};
}

DResult<std::vector<std::uint8_t>> kv_set_text(StoreState& store, const std::string& ns, const std::string& key,
                                               std::string_view text) {
  auto sealed = encrypt_json_text(store.cipher, text);
  if (!sealed) return fail(sealed.error());
  // The flag inside `written` is not looked at, because the upsert writes a row whether or not one
  // existed; only a failure matters here.
  if (auto written = write_sealed(store, ns, key, *sealed, kUpsertPayload); !written) return fail(written.error());
  return std::move(*sealed);
}

// Deleting a pair that has no row succeeds as well, since a DELETE that matches nothing is no
// error in SQLite.
DResult<void> kv_delete(StoreState& store, const std::string& ns, const std::string& key) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  auto st = Statement::prepare((*db)->get(), "DELETE FROM kv WHERE namespace = ?1 AND key = ?2");
  if (!st) return fail(st.error());
  st->bind(1, ns).bind(2, key);
  return st->run();
}

// With rowids 3, 5 and 9 in `ns` and `keep` 2, the inner SELECT yields 9 and 5, row 3 is deleted
// and the answer is 1. A `keep` of 0 empties the namespace; a negative one deletes nothing, as
// SQLite takes a negative LIMIT for no limit.
DResult<std::int64_t> kv_keep_newest(StoreState& store, const std::string& ns, std::int64_t keep) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  // A new row gets a rowid above every row there is, so the highest rowids
  // are the rows added last.
  auto st = Statement::prepare((*db)->get(),
                               "DELETE FROM kv WHERE namespace = ?1 AND rowid NOT IN "
                               "(SELECT rowid FROM kv WHERE namespace = ?1 ORDER BY rowid DESC LIMIT ?2)");
  if (!st) return fail(st.error());
  st->bind(1, ns).bind(2, keep);
  if (auto r = st->run(); !r) return fail(r.error());
  return static_cast<std::int64_t>(sqlite3_changes((*db)->get()));
}

// All or nothing: one row that cannot be opened fails the whole list. The query has no ORDER BY,
// so callers must not rely on the order of the pairs. The lock is held while every row is
// decrypted, so a large namespace keeps other users of the database waiting.
DResult<std::vector<std::pair<std::string, nlohmann::json>>> kv_list_namespace(StoreState& store,
                                                                               const std::string& ns) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  auto st = Statement::prepare((*db)->get(), "SELECT key, payload FROM kv WHERE namespace = ?1");
  if (!st) return fail(st.error());
  st->bind(1, ns);
  std::vector<std::pair<std::string, nlohmann::json>> out;
  for (;;) {
    auto row = st->step();
    if (!row) return fail(row.error());
    if (!*row) break;
    auto value = decrypt_json(store.cipher, st->column_blob(1));
    if (!value) return fail(value.error());
    out.emplace_back(st->column_text(0), std::move(*value));
  }
  return out;
}

DResult<std::optional<std::vector<std::uint8_t>>> kv_get_sealed(StoreState& store, const std::string& ns,
                                                                const std::string& key) {
  // With no known bytes given, the read can only end as `NoRow` or `Other`, so past the next check
  // `bytes` holds the row.
  auto read = kv_read_sealed(store, ns, key, {});
  if (!read) return fail(read.error());
  if (read->kind == SealedRead::Kind::NoRow) return std::optional<std::vector<std::uint8_t>>();
  return std::optional<std::vector<std::uint8_t>>(std::move(read->bytes));
}

DResult<SealedRead> kv_read_sealed(StoreState& store, const std::string& ns, const std::string& key,
                                   std::span<const std::uint8_t> known) {
  auto db = store.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  auto st = cached_statement(**db, kSelectPayload);
  if (!st) return fail(st.error());
  (*st)->bind(1, ns).bind(2, key);
  auto row = (*st)->step();
  if (!row) return fail(row.error());
  if (!*row) return SealedRead{};
  // This views memory that belongs to SQLite and lasts only until the statement is stepped or
  // reset, so it is compared and copied here, under the lock.
  const auto bytes = (*st)->column_blob_view(0);
  // An empty `known` means that the caller has nothing, so even a row with an empty blob is
  // answered as `Other`.
  if (!known.empty() && std::ranges::equal(bytes, known)) return SealedRead{SealedRead::Kind::Known, {}};
  return SealedRead{SealedRead::Kind::Other, {bytes.begin(), bytes.end()}};
}

// Equal bytes suffice as proof of an unchanged document, because each sealing uses a fresh nonce
// and so gives new bytes even for the same value. `shape` runs only when the row is opened anew; a
// caller must therefore pass the same `shape` for the same `kept`, or it goes on seeing the result
// of the earlier one.
DResult<void> kv_get_kept(StoreState& store, const std::string& ns, const std::string& key,
                          std::optional<KeptDocument>& kept, const KeptShape& shape) {
  auto sealed = kv_read_sealed(store, ns, key,
                               kept ? std::span<const std::uint8_t>(kept->sealed) : std::span<const std::uint8_t>());
  if (!sealed || sealed->kind == SealedRead::Kind::NoRow) {
    kept.reset();
    if (!sealed) return fail(sealed.error());
    return {};
  }
  if (sealed->kind == SealedRead::Kind::Known) return {};
  // Emptied before the row is opened, so that a failure below cannot leave the outdated value
  // behind.
  kept.reset();
  auto value = decrypt_json(store.cipher, sealed->bytes);
  if (!value) return fail(value.error());
  kept = KeptDocument{std::move(sealed->bytes), shape ? shape(std::move(*value)) : std::move(*value)};
  return {};
}

// The database itself tests for the row as part of the insert, so there is no gap between a check
// and the write. The value is sealed first even when a row turns out to exist.
DResult<bool> kv_insert_if_absent(StoreState& store, const std::string& ns, const std::string& key,
                                  const nlohmann::json& value) {
  auto sealed = encrypt_json(store.cipher, value);
  if (!sealed) return fail(sealed.error());
  return write_sealed(store, ns, key, *sealed, kInsertPayloadIfAbsent);
}

// The values have to be opened for the comparison, since the same document sealed twice differs in
// its bytes. One lock spans the read, the comparison and the update; kv_get followed by kv_set
// would release it in between and could overwrite another caller's change. False means that the
// row is gone or differs, while a row that cannot be opened is an error.
DResult<bool> kv_replace_if_unchanged(StoreState& state, const std::string& ns, const std::string& key,
                                      const nlohmann::json& seen, const nlohmann::json& next) {
  auto sealed = encrypt_json(state.cipher, next);
  if (!sealed) return fail(sealed.error());
  auto db = state.db.lock(kDbLockFailed);
  if (!db) return fail(db.error());
  auto read = Statement::prepare((*db)->get(), kSelectPayload);
  if (!read) return fail(read.error());
  read->bind(1, ns).bind(2, key);
  auto row = read->step();
  if (!row) return fail(row.error());
  if (!*row) return false;
  auto current = decrypt_json(state.cipher, read->column_blob(0));
  if (!current) return fail(current.error());
  // Compared as JSON values: the order of an object's members in the stored text does not count,
  // and 1 equals 1.0.
  if (*current != seen) return false;
  auto write =
      Statement::prepare((*db)->get(), "UPDATE kv SET payload = ?3, updated_at = ?4 WHERE namespace = ?1 AND key = ?2");
  if (!write) return fail(write.error());
  write->bind(1, ns).bind(2, key).bind(3, std::span<const std::uint8_t>(*sealed)).bind(4, now_ms());
  if (auto r = write->run(); !r) return fail(r.error());
  return true;
}

}  // namespace velmo
