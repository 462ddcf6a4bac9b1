// Statements and transactions: a refused bind and a failing statement answer
// SQLite's codes, and a transaction that is not committed leaves nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "store/db.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

// gtest builds this fixture anew for each test, so every test works on its own database file and
// totals() counts only the rows that test inserted.
class StatementTest : public ::testing::Test {
 protected:
  // The order of these members matters: the folder must exist before init_db opens a file in it,
  // and `db` is destroyed before the folder is removed.
  testing::TempDir tmp;
  Db db = *init_db(tmp.path / "velmo.db");
  sqlite3* conn = db.get();

  // COUNT(*) answers one row even for an empty table, so a step without a row is a failure here
  // and not a count of zero.
  std::int64_t totals() {
    auto st = Statement::prepare(conn, "SELECT COUNT(*) FROM live_event_totals");
    EXPECT_TRUE(st && *st->step());
    return st->column_int(0);
  }
  // The event type is fixed and forms the primary key together with the session, so a second call
  // with the same session fails. The tests use that as their failing statement.
  DResult<void> insert_total(std::string_view session) {
    auto st = Statement::prepare(conn, "INSERT INTO live_event_totals(live_session_id, event_type) VALUES(?1, 'chat')");
    if (!st) return std::unexpected(st.error());
    return st->bind(1, session).run();
  }
  // SQLite switches autocommit off from BEGIN until COMMIT or ROLLBACK, so 0 means that a
  // transaction is open.
  bool in_transaction() { return sqlite3_get_autocommit(conn) == 0; }
};

TEST_F(StatementTest, ARefusedBindFailsTheRunWithSqliteCodeAndRunsNothing) {
  struct Case {
    const char* name;
    void (*bind)(Statement&);
    int code;
    const char* text;
  };
  // The statement has the single parameter ?1, so positions 2 and 3 are out of range. The last
  // case is refused for size, then for position, then binds well: neither the later failure nor
  // the later success may replace the first code.
  const Case cases[] = {
      {"position out of range", [](Statement& s) { s.bind(3, "x").bind(1, "s"); }, SQLITE_RANGE,
       "column index out of range"},
      {"text over the length limit", [](Statement& s) { s.bind(1, std::string(64, 'x')); }, SQLITE_TOOBIG,
       "string or blob too big"},
      {"first failure kept",
       [](Statement& s) { s.bind(1, std::string(64, 'x')).bind(2, std::int64_t{1}).bind(1, "s"); }, SQLITE_TOOBIG,
       "string or blob too big"},
  };
  for (const auto& c : cases) {
    auto st = Statement::prepare(conn, "INSERT INTO live_event_totals(live_session_id, event_type) VALUES(?1, 'chat')");
    ASSERT_TRUE(st);
    // A length limit low enough for a 64-byte text to be refused, lowered
    // only once the statement is prepared (reading the schema needs more).
    const int old_limit = sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, 16);
    c.bind(*st);
    // With the old limit back before run(), the error seen there can only be the one kept from the
    // bind.
    sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, old_limit);
    auto r = st->run();
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind, DesktopError::Kind::Sql) << c.name;
    EXPECT_EQ(r.error().sql_code, c.code) << c.name;
    EXPECT_EQ(r.error().sql_extended_code, c.code) << c.name;
    EXPECT_EQ(r.error().display(), c.text) << c.name;
    EXPECT_FALSE(st->step()) << c.name;  // stays failed
  }
  // Two of the cases ended with a valid bind of "s", so a row here would mean that run() had
  // ignored the earlier refusal.
  EXPECT_EQ(totals(), 0);
}

TEST_F(StatementTest, AFailingStatementKeepsThePrimaryAndExtendedCode) {
  ASSERT_TRUE(insert_total("s"));
  auto again = insert_total("s");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().sql_code, SQLITE_CONSTRAINT);
  // The extended code carries the primary one in its low byte: 1555 is 6 * 256 + 19, and 19 is
  // SQLITE_CONSTRAINT.
  EXPECT_EQ(again.error().sql_extended_code, SQLITE_CONSTRAINT_PRIMARYKEY);
  EXPECT_EQ(again.error().display(),
            "UNIQUE constraint failed: live_event_totals.live_session_id, live_event_totals.event_type");

  auto missing = exec_sql(conn, "SELECT * FROM no_such_table");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().sql_code, SQLITE_ERROR);
  EXPECT_EQ(missing.error().display(), "no such table: no_such_table");
}

TEST_F(StatementTest, ATransactionLeftWithoutCommitRollsBack) {
  // By an exception.
  EXPECT_THROW(
      {
        auto transaction = Transaction::begin(conn);
        ASSERT_TRUE(transaction);
        ASSERT_TRUE(insert_total("thrown"));
        throw std::runtime_error("body failed");
      },
      std::runtime_error);
  EXPECT_FALSE(in_transaction());
  EXPECT_EQ(totals(), 0);

  // By an early return after a failure, which carries SQLite's code.
  auto failed = [&]() -> DResult<void> {
    auto transaction = Transaction::begin(conn, Transaction::Mode::Deferred);
    if (!transaction) return std::unexpected(transaction.error());
    if (auto r = insert_total("first"); !r) return r;
    // The duplicate fails, and returning destroys `transaction`, which rolls back the first insert
    // as well. The error in `r` has to survive that rollback.
    if (auto r = insert_total("first"); !r) return r;
    return transaction->commit();
  }();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().sql_extended_code, SQLITE_CONSTRAINT_PRIMARYKEY);
  EXPECT_FALSE(in_transaction());
  EXPECT_EQ(totals(), 0);
}

TEST_F(StatementTest, ACommittedTransactionKeepsItsRowsAndCommitsOnce) {
  auto transaction = Transaction::begin(conn);
  ASSERT_TRUE(transaction);
  EXPECT_TRUE(in_transaction());
  ASSERT_TRUE(insert_total("kept"));
  ASSERT_TRUE(transaction->commit());
  EXPECT_FALSE(in_transaction());
  // The transaction object remembers that it has ended, so a second commit is an error and not a
  // silent success.
  auto twice = transaction->commit();
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().sql_code, SQLITE_MISUSE);
  // A second transaction may begin only once the first has ended.
  auto next = Transaction::begin(conn);
  ASSERT_TRUE(next);
  // SQLite does not nest BEGIN, so this fails with its own message while `next` is still open.
  auto nested = Transaction::begin(conn);
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error().display(), "cannot start a transaction within a transaction");
}

TEST_F(StatementTest, AKeptStatementIsLentAgainResetWithNoOldBindingOrFailure) {
  constexpr const char* kInsert = "INSERT INTO live_event_totals(live_session_id, event_type) VALUES(?1, 'chat')";
  {
    // The block ends the lease, which gives the statement back before the next one asks for the
    // same text.
    auto lease = cached_statement(db, kInsert);
    ASSERT_TRUE(lease);
    const int old_limit = sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, 16);
    (*lease)->bind(1, std::string(64, 'x'));
    sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, old_limit);
    EXPECT_FALSE((*lease)->run());
  }
  // The same statement, without the refused bind of its last use.
  {
    auto lease = cached_statement(db, kInsert);
    ASSERT_TRUE(lease);
    ASSERT_TRUE((*lease)->bind(1, "s").run());
  }
  // Unbound, the session is NULL, which the table refuses: no old value stays.
  {
    auto lease = cached_statement(db, kInsert);
    ASSERT_TRUE(lease);
    EXPECT_FALSE((*lease)->run());
  }
  // One entry after three leases shows that the same prepared statement served them all; only the
  // middle lease inserted a row.
  EXPECT_EQ(db.statements.size(), 1u);
  EXPECT_EQ(totals(), 1);
  auto bad = cached_statement(db, "SELECT * FROM no_such_table");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().display(), "no such table: no_such_table");
  // A statement that cannot be prepared is not kept.
  EXPECT_EQ(db.statements.size(), 1u);
}

}  // namespace
}  // namespace velmo
