/*
 * Opens the SQLite database, brings its schema up to date and wraps statements and transactions so
 * that failures come back as DesktopError. init_db creates the connection, runs migrate and hands
 * over a Db; later work goes through Statement, cached_statement and Transaction on that
 * connection. Error text and codes are read from the connection itself, so they must be fetched
 * before another call on it replaces them. The connection is opened without SQLite's own mutex, so
 * callers must hold the lock around it for every use.
 */
#include "store/db.h"

#include <fcntl.h>
#include <unistd.h>

namespace velmo {

// SQLite leaves no handle when it cannot allocate the connection, hence the fixed text for null.
DesktopError sql_error(sqlite3* db) {
  return DesktopError::sql(db ? sqlite3_errmsg(db) : "unable to open database file", sqlite3_extended_errcode(db));
}

// The length is passed along, so the text need not end in a zero byte. SQLite compiles just the
// first statement of it; use exec_sql for several.
DResult<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return std::unexpected(sql_error(db));
  }
  return Statement(db, s);
}

// The connection's message is read at once: a later bind that succeeds
// clears it.
void Statement::note_bind(int rc) {
  if (rc != SQLITE_OK && !bind_error_) bind_error_ = sql_error(db_);
}

Statement& Statement::bind(int pos, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
  // away before step().
  note_bind(sqlite3_bind_text64(stmt_.get(), pos, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}
Statement& Statement::bind(int pos, std::int64_t value) {
  note_bind(sqlite3_bind_int64(stmt_.get(), pos, value));
  return *this;
}
Statement& Statement::bind(int pos, std::span<const std::uint8_t> blob) {
  note_bind(sqlite3_bind_blob64(stmt_.get(), pos, blob.data(), blob.size(), SQLITE_TRANSIENT));
  return *this;
}
Statement& Statement::bind_null(int pos) {
  note_bind(sqlite3_bind_null(stmt_.get(), pos));
  return *this;
}

// sqlite3_reset keeps the bindings, so they are cleared separately. The stored bind error must go
// too, or a cached statement would answer one old failure on every later use.
void Statement::reset() {
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
  bind_error_.reset();
}

// The map never moves its entries, so a lease stays valid while other statements are added. Two
// leases of the same SQL share one Statement, and the end of either resets it for both, so they
// must not overlap. A failed prepare is not stored, and the next call tries again.
DResult<StatementLease> cached_statement(Db& db, std::string_view sql) {
  auto it = db.statements.find(sql);
  if (it == db.statements.end()) {
    auto prepared = Statement::prepare(db.get(), sql);
    if (!prepared) return std::unexpected(prepared.error());
    it = db.statements.emplace(std::string(sql), std::move(*prepared)).first;
  }
  return StatementLease(it->second);
}

DResult<bool> Statement::step() {
  if (bind_error_) return std::unexpected(*bind_error_);
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(sql_error(db_));
}

// Steps until SQLite reports done, because a statement that returns rows is not finished after its
// first one.
DResult<void> Statement::run() {
  for (;;) {
    auto r = step();
    if (!r) return std::unexpected(r.error());
    if (!*r) return {};
  }
}

std::int64_t Statement::column_int(int col) const { return sqlite3_column_int64(stmt_.get(), col); }
bool Statement::column_is_null(int col) const { return sqlite3_column_type(stmt_.get(), col) == SQLITE_NULL; }
std::string Statement::column_text(int col) const {
  // The text call comes before the byte count because it may convert the value to UTF-8, and the
  // count must describe the converted form. Using the count also keeps embedded zero bytes. NULL
  // gives an empty string; column_text_or_null tells the two apart.
  const auto* p = sqlite3_column_text(stmt_.get(), col);
  const int n = sqlite3_column_bytes(stmt_.get(), col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}
std::optional<std::string> Statement::column_text_or_null(int col) const {
  if (column_is_null(col)) return std::nullopt;
  return column_text(col);
}
std::vector<std::uint8_t> Statement::column_blob(int col) const {
  const auto view = column_blob_view(col);
  return {view.begin(), view.end()};
}

std::span<const std::uint8_t> Statement::column_blob_view(int col) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_.get(), col));
  const int n = sqlite3_column_bytes(stmt_.get(), col);
  // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both become an
  // empty span.
  if (!p || n <= 0) return {};
  return {p, static_cast<std::size_t>(n)};
}

// Stops at the first statement that fails; without a surrounding transaction, those before it keep
// their effect.
DResult<void> exec_sql(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string text = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return std::unexpected(DesktopError::sql(std::move(text), sqlite3_extended_errcode(db)));
  }
  return {};
}

DResult<Transaction> Transaction::begin(sqlite3* db, Mode mode) {
  if (auto r = exec_sql(db, mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN"); !r)
    return std::unexpected(r.error());
  return Transaction(db);
}

Transaction::~Transaction() {
  // A statement that failed may already have ended the transaction.
  if (db_ && sqlite3_get_autocommit(db_) == 0) (void)exec_sql(db_, "ROLLBACK");
}

DResult<void> Transaction::commit() {
  // Giving up the handle first leaves the destructor nothing to do, and makes a second commit()
  // fail with SQLITE_MISUSE.
  sqlite3* db = std::exchange(db_, nullptr);
  if (!db) return std::unexpected(DesktopError::sql("cannot commit - no transaction is active", SQLITE_MISUSE));
  if (auto r = exec_sql(db, "COMMIT"); !r) {
    // A COMMIT can fail, for instance as busy, and leave the transaction open. The error in r was
    // already copied, so the rollback cannot replace it.
    if (sqlite3_get_autocommit(db) == 0) (void)exec_sql(db, "ROLLBACK");
    return r;
  }
  return {};
}

namespace {

// Run at every start, so each statement must be harmless when repeated. IF NOT EXISTS does not
// change an existing table: a new column also needs its own ALTER in migrate, as seq has.
constexpr const char* kSchema = R"SQL(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL; -- with WAL: a program crash loses no commit, a power loss leaves a consistent file (bench/README.md)
CREATE TABLE IF NOT EXISTS kv (
  namespace TEXT NOT NULL,
  key TEXT NOT NULL,
  payload BLOB NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY(namespace, key)
);
CREATE TABLE IF NOT EXISTS live_sessions (
  id TEXT PRIMARY KEY,
  account_subject TEXT NOT NULL,
  username TEXT NOT NULL,
  live_id TEXT NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER
);
CREATE TABLE IF NOT EXISTS live_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  live_session_id TEXT NOT NULL,
  seq INTEGER NOT NULL DEFAULT 0,
  event_type TEXT NOT NULL,
  username TEXT,
  gift_id TEXT,
  gift_name TEXT,
  count INTEGER NOT NULL DEFAULT 0,
  diamonds INTEGER NOT NULL DEFAULT 0,
  received_at INTEGER NOT NULL,
  payload BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS live_stats (
  live_session_id TEXT PRIMARY KEY,
  viewer_total INTEGER NOT NULL DEFAULT 0,
  viewer_max INTEGER NOT NULL DEFAULT 0,
  gift_total INTEGER NOT NULL DEFAULT 0,
  diamond_total INTEGER NOT NULL DEFAULT 0,
  like_total INTEGER NOT NULL DEFAULT 0,
  follow_total INTEGER NOT NULL DEFAULT 0,
  share_total INTEGER NOT NULL DEFAULT 0,
  join_total INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS live_event_totals (
  live_session_id TEXT NOT NULL,
  event_type TEXT NOT NULL,
  total INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(live_session_id, event_type)
);
)SQL";

// The order matters: seq must exist before the indexes that name it, and totals must be counted
// before pruning deletes old events.
DResult<void> migrate(sqlite3* db) {
  if (auto r = exec_sql(db, kSchema); !r) return r;
  // Databases made before per-session sequence numbers lack the column; on
  // every other database this fails, which is expected and ignored.
  (void)exec_sql(db, "ALTER TABLE live_events ADD COLUMN seq INTEGER NOT NULL DEFAULT 0");
  if (auto r =
          exec_sql(db, "CREATE INDEX IF NOT EXISTS idx_live_events_session_seq ON live_events(live_session_id, seq)");
      !r)
    return r;
  if (auto r = exec_sql(db,
                        "CREATE INDEX IF NOT EXISTS idx_live_events_session_type_seq "
                        "ON live_events(live_session_id, event_type, seq)");
      !r)
    return r;

  auto count = Statement::prepare(db, "SELECT COUNT(*) FROM live_event_totals");
  if (!count) return std::unexpected(count.error());
  auto row = count->step();
  if (!row) return std::unexpected(row.error());
  // Fills the totals only while the table is empty. A session with three "gift" and two "like"
  // events gets two rows, with totals 3 and 2.
  if (*row && count->column_int(0) == 0) {
    if (auto r = exec_sql(db,
                          "INSERT INTO live_event_totals(live_session_id, event_type, total) "
                          "SELECT live_session_id, event_type, COUNT(*) FROM live_events "
                          "GROUP BY live_session_id, event_type");
        !r)
      return r;
  }
  if (auto r = prune_persisted_live_events(db); !r) return r;
  return exec_sql(db, "PRAGMA optimize;");
}

}  // namespace

DResult<Db> init_db(const std::filesystem::path& path) {
  // A new database is made owner-only before SQLite opens it; SQLite gives
  // its journal files the database file's mode. Whatever keeps this from
  // working is left for SQLite's own open to report.
  if (const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0)
    ::close(fd);
  sqlite3* raw = nullptr;
  // Opened by its absolute path with URI file names off, so a data folder
  // name can never be read as connection options.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Takes ownership before the result is checked, since a failed open can still leave a handle
  // that must be closed.
  Db db{SqliteHandle(raw)};
  if (rc != SQLITE_OK) return std::unexpected(sql_error(raw));
  sqlite3_extended_result_codes(raw, 1);
  // Set before migrate so that its statements, too, wait up to five seconds for another
  // connection's lock.
  sqlite3_busy_timeout(raw, 5000);
  if (auto r = migrate(raw); !r) return std::unexpected(r.error());
  return db;
}

// With ids 1 to 30005, skipping the newest 30000 lands on id 5, so ids 1 to 5 go. With 30000 rows
// or fewer the subquery is NULL, the comparison matches nothing and no row is deleted.
DResult<void> prune_persisted_live_events(sqlite3* db) {
  auto st = Statement::prepare(db,
                               "DELETE FROM live_events WHERE id <= "
                               "(SELECT id FROM live_events ORDER BY id DESC LIMIT 1 OFFSET ?1)");
  if (!st) return std::unexpected(st.error());
  st->bind(1, kPersistedLiveEventLimit);
  return st->run();
}

}  // namespace velmo
