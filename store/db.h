#pragma once
// The one SQLite connection of "velmo.db" and the small statement helper that
// every store operation uses (positional parameters only).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/desktop_error.h"

namespace velmo {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// The connection's last error: its message with SQLite's extended result code.
DesktopError sql_error(sqlite3* db);

// A prepared statement. Bind with 1-based positions, then step. A bind that
// SQLite refuses (a position out of range, a value too big) is kept: the
// first such failure is what step() and run() answer, without running.
class Statement {
 public:
  static DResult<Statement> prepare(sqlite3* db, std::string_view sql);
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  Statement& bind(int pos, std::string_view text);
  Statement& bind(int pos, std::int64_t value);
  Statement& bind(int pos, std::span<const std::uint8_t> blob);
  Statement& bind_null(int pos);

  // true: a row is ready; false: done. Fails with the first refused bind.
  DResult<bool> step();
  // Runs to completion, ignoring rows.
  DResult<void> run();

  std::int64_t column_int(int col) const;
  std::string column_text(int col) const;
  std::optional<std::string> column_text_or_null(int col) const;
  std::vector<std::uint8_t> column_blob(int col) const;
  // The blob where it lies, valid until the next step or reset.
  std::span<const std::uint8_t> column_blob_view(int col) const;
  bool column_is_null(int col) const;

  // Back to its start, with every binding cleared, ready to run again.
  void reset();

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), stmt_(s) {}
  void note_bind(int rc);
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
  std::optional<DesktopError> bind_error_;
};

// The open connection; all use is serialised by StoreState::db.
struct Db {
  SqliteHandle handle;
  // Statements kept prepared for the life of the connection, by their SQL
  // text (see `cached_statement`); destroyed before the connection closes.
  std::map<std::string, Statement, std::less<>> statements;
  sqlite3* get() const { return handle.get(); }
};

// A statement kept with the connection, lent for one use: when the lease
// ends it is reset with its bindings cleared, so it holds neither a lock
// nor an old value between uses.
class StatementLease {
 public:
  explicit StatementLease(Statement& statement) : statement_(&statement) {}
  StatementLease(StatementLease&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  StatementLease& operator=(StatementLease&&) = delete;
  ~StatementLease() {
    if (statement_) statement_->reset();
  }
  Statement* operator->() const { return statement_; }

 private:
  Statement* statement_;
};

// The statement of `sql`, prepared on its first use and then kept with the
// connection: a statement run for every live entry is not prepared anew
// each time. Use it only while holding the connection's lock.
DResult<StatementLease> cached_statement(Db& db, std::string_view sql);

// Runs one or more statements without parameters.
DResult<void> exec_sql(sqlite3* db, const char* sql);

// One open transaction on the connection. It rolls back when it ends without
// a successful commit(), so a failure, an early return or an exception can
// never leave the transaction open. Held while the connection's lock is.
class Transaction {
 public:
  enum class Mode { Deferred, Immediate };
  // BEGIN (or BEGIN IMMEDIATE, which takes the write lock at once).
  static DResult<Transaction> begin(sqlite3* db, Mode mode = Mode::Immediate);
  Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // COMMIT; when that fails the transaction is rolled back and the failure
  // answered.
  DResult<void> commit();

 private:
  explicit Transaction(sqlite3* db) : db_(db) {}
  sqlite3* db_;  // null once committed or rolled back
};

// Opens "velmo.db", brings its schema up to date and prunes the live events.
DResult<Db> init_db(const std::filesystem::path& path);

// Keeps only the newest 30000 rows of live_events.
inline constexpr std::int64_t kPersistedLiveEventLimit = 30000;
DResult<void> prune_persisted_live_events(sqlite3* db);

}  // namespace velmo
