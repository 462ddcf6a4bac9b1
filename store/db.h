#pragma once
// The one SQLite connection of "velmo.db" and the small statement helper that
// every store operation uses (positional parameters only).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/desktop_error.h"

namespace velmo {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// The open connection; all use is serialised by StoreState::db.
struct Db {
  SqliteHandle handle;
  sqlite3* get() const { return handle.get(); }
};

DesktopError sql_error(sqlite3* db);

// A prepared statement. Bind with 1-based positions, then step.
class Statement {
 public:
  static DResult<Statement> prepare(sqlite3* db, std::string_view sql);
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  Statement& bind(int pos, std::string_view text);
  Statement& bind(int pos, std::int64_t value);
  Statement& bind(int pos, std::span<const std::uint8_t> blob);
  Statement& bind_null(int pos);

  // true: a row is ready; false: done.
  DResult<bool> step();
  // Runs to completion, ignoring rows.
  DResult<void> run();

  std::int64_t column_int(int col) const;
  std::string column_text(int col) const;
  std::optional<std::string> column_text_or_null(int col) const;
  std::vector<std::uint8_t> column_blob(int col) const;
  bool column_is_null(int col) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), stmt_(s) {}
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

// Runs one or more statements without parameters.
DResult<void> exec_sql(sqlite3* db, const char* sql);

// Runs `body` inside BEGIN IMMEDIATE ... COMMIT; rolls back when it fails.
template <class F>
auto in_transaction(sqlite3* db, F&& body) -> decltype(body()) {
  if (auto r = exec_sql(db, "BEGIN IMMEDIATE"); !r) return std::unexpected(r.error());
  auto result = body();
  if (!result) {
    exec_sql(db, "ROLLBACK");
    return result;
  }
  if (auto r = exec_sql(db, "COMMIT"); !r) {
    exec_sql(db, "ROLLBACK");
    return std::unexpected(r.error());
  }
  return result;
}

// Opens "velmo.db", brings its schema up to date and prunes the live events.
DResult<Db> init_db(const std::filesystem::path& path);

// Keeps only the newest 30000 rows of live_events.
inline constexpr std::int64_t kPersistedLiveEventLimit = 30000;
DResult<void> prune_persisted_live_events(sqlite3* db);

}  // namespace velmo
