/*
 * Runs init_db() against real SQLite files and inspects the result with plain queries. Because the
 * upgrade, the back-fill of totals and the pruning happen while a database is being opened, those
 * tests fill a file, let the handle go out of scope and open the same path again. The remaining
 * tests cover the schema of a fresh file, file modes, a path that cannot be opened, and the
 * rollback of an unfinished transaction.
 */
#include "store/db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/test_state.h"

namespace velmo {
namespace {

sqlite3* raw(Db& db) { return db.get(); }

// For queries that yield at least one row; the first column of the first row is returned. A step
// can fail or simply find no row, so both layers of its result are checked.
std::int64_t scalar(sqlite3* db, const char* sql) {
  auto st = Statement::prepare(db, sql);
  EXPECT_TRUE(st) << st.error().display();
  auto row = st->step();
  EXPECT_TRUE(row && *row);
  return st->column_int(0);
}

// Opens the file without init_db(), so no tables are created or upgraded. That is how a test gets
// a file with the old layout.
Db open_plain(const std::filesystem::path& p) {
  sqlite3* h = nullptr;
  sqlite3_open(p.c_str(), &h);
  return Db{SqliteHandle(h)};
}

// All rows go into one transaction, because a commit per row would make the 30,000-row test very
// slow. The insert names neither `seq` nor any totals, so it works on the old table as well as the
// new one and leaves live_event_totals untouched. An ASSERT failing here ends only this helper,
// not the calling test.
void insert_events(sqlite3* db, const std::string& session, const std::string& type, int n) {
  ASSERT_TRUE(exec_sql(db, "BEGIN"));
  for (int i = 0; i < n; ++i) {
    auto s = Statement::prepare(
        db, "INSERT INTO live_events(live_session_id, event_type, received_at, payload) VALUES(?1, ?2, 1, x'00')");
    s->bind(1, session).bind(2, type);
    ASSERT_TRUE(s->run());
  }
  ASSERT_TRUE(exec_sql(db, "COMMIT"));
}

TEST(InitDbTest, FreshFileHasTablesIndexesAndWal) {
  testing::TempDir tmp;
  auto db = init_db(tmp.path / "velmo.db");
  ASSERT_TRUE(db) << db.error().display();
  for (const char* table : {"kv", "live_sessions", "live_events", "live_stats", "live_event_totals"}) {
    auto st = Statement::prepare(raw(*db), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
    st->bind(1, std::string(table));
    ASSERT_TRUE(*st->step());
    EXPECT_EQ(st->column_int(0), 1) << table;
  }
  for (const char* index : {"idx_live_events_session_seq", "idx_live_events_session_type_seq"}) {
    auto st = Statement::prepare(raw(*db), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?1");
    st->bind(1, std::string(index));
    ASSERT_TRUE(*st->step());
    EXPECT_EQ(st->column_int(0), 1) << index;
  }
  // Asked of SQLite itself, since a request for WAL can be turned down without an error.
  auto mode = Statement::prepare(raw(*db), "PRAGMA journal_mode");
  ASSERT_TRUE(*mode->step());
  EXPECT_EQ(mode->column_text(0), "wal");
  EXPECT_EQ(scalar(raw(*db), "SELECT COUNT(*) FROM live_event_totals"), 0);
}

TEST(InitDbTest, OldLiveEventsGainSeqAndTotalsAreBackFilledOnce) {
  testing::TempDir tmp;
  const auto path = tmp.path / "velmo.db";
  {
    // The inner scope closes this handle before init_db() opens the file. The table below is the
    // old layout, without `seq`.
    Db old = open_plain(path);
    ASSERT_TRUE(exec_sql(raw(old),
                         "CREATE TABLE live_events (id INTEGER PRIMARY KEY AUTOINCREMENT, live_session_id TEXT NOT "
                         "NULL, event_type TEXT NOT NULL, username TEXT, gift_id TEXT, gift_name TEXT, count "
                         "INTEGER NOT NULL DEFAULT 0, diamonds INTEGER NOT NULL DEFAULT 0, received_at INTEGER NOT "
                         "NULL, payload BLOB NOT NULL)"));
    insert_events(raw(old), "s1", "chat", 3);
    insert_events(raw(old), "s1", "gift", 2);
    insert_events(raw(old), "s2", "chat", 1);
  }
  {
    auto db = init_db(path);
    ASSERT_TRUE(db) << db.error().display();
    // All 3 + 2 + 1 old rows survive, and the added column reads 0 in each of them.
    EXPECT_EQ(scalar(raw(*db), "SELECT COUNT(*) FROM live_events WHERE seq = 0"), 6);
    EXPECT_EQ(scalar(raw(*db), "SELECT total FROM live_event_totals WHERE live_session_id='s1' AND event_type='chat'"),
              3);
    EXPECT_EQ(scalar(raw(*db), "SELECT total FROM live_event_totals WHERE live_session_id='s1' AND event_type='gift'"),
              2);
    EXPECT_EQ(scalar(raw(*db), "SELECT total FROM live_event_totals WHERE live_session_id='s2' AND event_type='chat'"),
              1);
    // Adds four rows without touching the totals. The file now has five "chat" rows for s2 and a
    // total of 1, so a second back-fill on reopening would show up as 5.
    insert_events(raw(*db), "s2", "chat", 4);
  }
  // A database with totals keeps them as they are.
  auto db = init_db(path);
  ASSERT_TRUE(db);
  EXPECT_EQ(scalar(raw(*db), "SELECT total FROM live_event_totals WHERE live_session_id='s2' AND event_type='chat'"),
            1);
}

TEST(InitDbTest, PruningKeepsTheNewest30000Rows) {
  struct Case {
    int rows;
    std::int64_t expected_min_id;
  };
  // One case on the limit and one just past it. With 30,000 rows nothing goes and the lowest id
  // stays 1; with 30,001 the oldest row is deleted and the lowest id becomes 2.
  for (const Case c : {Case{30000, 1}, Case{30001, 2}}) {
    testing::TempDir tmp;
    const auto path = tmp.path / "velmo.db";
    {
      auto db = init_db(path);
      ASSERT_TRUE(db);
      // Two sessions: pruning ignores which session a row belongs to.
      insert_events(raw(*db), "old-session", "chat", 1);
      insert_events(raw(*db), "new-session", "chat", c.rows - 1);
      // Leaves one made-up total in the table, so the reopening below finds totals present and has
      // no back-fill to do.
      ASSERT_TRUE(exec_sql(raw(*db), "DELETE FROM live_event_totals"));
      ASSERT_TRUE(exec_sql(raw(*db), "INSERT INTO live_event_totals VALUES('x', 'chat', 1)"));
    }
    auto db = init_db(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(scalar(raw(*db), "SELECT COUNT(*) FROM live_events"), 30000) << c.rows;
    EXPECT_EQ(scalar(raw(*db), "SELECT MIN(id) FROM live_events"), c.expected_min_id) << c.rows;
  }
}

TEST(InitDbTest, ANewDatabaseAndItsJournalFilesAreTheOwnersAlone) {
  testing::TempDir tmp;
  // Under umask 022 a file created with the usual mode would end up as 0644, so 0600 has to come
  // from init_db(). The umask belongs to the whole process and is put back before the first
  // ASSERT, which could leave the test early.
  const mode_t old_umask = ::umask(022);
  auto db = init_db(tmp.path / "velmo.db");
  ::umask(old_umask);
  ASSERT_TRUE(db) << db.error().display();
  // `db` has to stay open during this loop: SQLite normally deletes the -wal and -shm files when
  // the last connection closes.
  for (const char* name : {"velmo.db", "velmo.db-wal", "velmo.db-shm"}) {
    struct stat st {};
    ASSERT_EQ(::stat((tmp.path / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST(InitDbTest, UnopenableFileIsAnSqlError) {
  testing::TempDir tmp;
  std::filesystem::create_directories(tmp.path / "velmo.db");  // a folder where the file should be
  auto db = init_db(tmp.path / "velmo.db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, DesktopError::Kind::Sql);
  EXPECT_FALSE(db.error().display().empty());
}

TEST(InitDbTest, TransactionRollsBackOnFailure) {
  testing::TempDir tmp;
  auto db = init_db(tmp.path / "velmo.db");
  ASSERT_TRUE(db);
  // The lambda gives the transaction a scope of its own. The second insert fails, the early return
  // destroys the transaction before commit() is reached, and the destructor rolls back. The count
  // of 0 afterwards shows that the first insert, which had succeeded, was undone too.
  DResult<void> r = [&]() -> DResult<void> {
    auto transaction = Transaction::begin(raw(*db));
    if (!transaction) return std::unexpected(transaction.error());
    if (auto x = exec_sql(raw(*db), "INSERT INTO live_event_totals VALUES('s', 'chat', 1)"); !x) return x;
    if (auto x = exec_sql(raw(*db), "INSERT INTO no_such_table VALUES(1)"); !x) return x;
    return transaction->commit();
  }();
  ASSERT_FALSE(r);
  EXPECT_EQ(scalar(raw(*db), "SELECT COUNT(*) FROM live_event_totals"), 0);
}

}  // namespace
}  // namespace velmo
