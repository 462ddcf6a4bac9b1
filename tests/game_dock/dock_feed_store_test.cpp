// The stored dock feed: rows and their totals, sequence numbers per session,
// pruning, and the record of the active dock session.
#include <gtest/gtest.h>

#include "game_dock/dock_feed_store.h"
#include "platform/clock.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo::testing {
namespace {

using nlohmann::json;

// Gives each test its own store in a temporary folder. The helpers read the tables with plain SQL,
// so results are checked without relying on the functions under test. Each helper takes the same
// database lock as those functions and lets it go on return, so a test can freely alternate
// between the two.
class DockFeedStore : public ::testing::Test {
 protected:
  struct Row {
    std::string session;
    std::int64_t seq;
    std::string type;
    std::string username, gift_id, gift_name;
    std::int64_t count, diamonds, received_at;
    std::vector<std::uint8_t> payload;
  };
  // Rows come back in order of id, the order of storing. Tests rely on this to match rows to their
  // inputs by index and to find the newest row at the back.
  std::vector<Row> rows() {
    std::vector<Row> out;
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare((*db)->get(),
                                 "SELECT live_session_id, seq, event_type, username, gift_id, gift_name, count, "
                                 "diamonds, received_at, payload FROM live_events ORDER BY id");
    // A failed step ends the loop just like the end of the data, so an error shows up as too few
    // rows. Callers should therefore check the size before indexing.
    while (st->step().value_or(false))
      out.push_back({st->column_text(0), st->column_int(1), st->column_text(2), st->column_text(3), st->column_text(4),
                     st->column_text(5), st->column_int(6), st->column_int(7), st->column_int(8), st->column_blob(9)});
    return out;
  }
  // Gives 0 both when no total exists for the pair and when the step fails.
  std::int64_t total(const std::string& session, const std::string& type) {
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare((*db)->get(),
                                 "SELECT total FROM live_event_totals WHERE live_session_id = ?1 AND event_type = ?2");
    st->bind(1, session).bind(2, type);
    return st->step().value_or(false) ? st->column_int(0) : 0;
  }
  std::int64_t row_count() {
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare((*db)->get(), "SELECT COUNT(*) FROM live_events");
    (void)st->step();
    // COUNT(*) yields one row even for an empty table, so the column is read without looking at
    // the result of the step.
    return st->column_int(0);
  }
  void exec(const std::string& sql) {
    auto db = state->db.lock(kDbLockFailed);
    // A failed ASSERT returns from this helper only. The test is marked as failed but its
    // remaining lines still run.
    ASSERT_TRUE(exec_sql((*db)->get(), sql.c_str()).has_value());
  }

  TempDir dir;
  // Has to stay below dir: members are built in order of declaration, so dir.path is ready here,
  // and this pointer is released before dir is destroyed.
  std::shared_ptr<StoreState> state = make_test_store(dir.path);
};

TEST_F(DockFeedStore, StoresColumnsFromTheEntry) {
  struct Case {
    const char* name;
    json entry;
    std::string username, gift_id, gift_name;
    std::int64_t count, diamonds;
    std::optional<std::int64_t> received_at;  // nothing: the time of storing
  };
  // The count falls back to 1 when neither counter gives a usable positive whole number: both 0,
  // or -4 and 2.5. With 15 likes and 2 gifts it is 15. Diamonds and times may be negative, so -9
  // and -5 are kept. 18446744073709551615 does not fit a signed 64-bit column and is treated as
  // missing, while 9007199254740993 is 2^53 + 1 and would lose its last digit if it passed through
  // a double.
  const std::vector<Case> cases = {
      {"comment",
       {{"username", "ana"}, {"receivedAt", 5}, {"actions", {{"giftCount", 0}, {"likeCount", 0}}}},
       "ana",
       "",
       "",
       1,
       0,
       5},
      {"gift",
       {{"username", "b"},
        {"receivedAt", 6},
        {"actions", {{"giftCount", 5}, {"giftId", "5655"}, {"giftName", "Rose"}, {"diamondCount", 1}}}},
       "b",
       "5655",
       "Rose",
       5,
       1,
       6},
      {"like", {{"receivedAt", 7}, {"actions", {{"likeCount", 15}, {"giftCount", 2}}}}, "", "", "", 15, 0, 7},
      {"negative and fractional counts",
       {{"receivedAt", -5}, {"actions", {{"giftCount", -4}, {"likeCount", 2.5}, {"diamondCount", -9}}}},
       "",
       "",
       "",
       1,
       -9,
       -5},
      {"no actions, fractional time", {{"username", 3}, {"receivedAt", 1.5}}, "", "", "", 1, 0, std::nullopt},
      {"actions not an object", {{"actions", "x"}}, "", "", "", 1, 0, std::nullopt},
      {"huge numbers",
       {{"receivedAt", 18446744073709551615ULL},
        {"actions", {{"giftCount", 18446744073709551615ULL}, {"diamondCount", 9007199254740993LL}}}},
       "",
       "",
       "",
       1,
       9007199254740993LL,
       std::nullopt},
  };
  // The clock is read on both sides of the storing, so a row without a usable receivedAt can be
  // checked against a range instead of an exact time.
  const std::int64_t before = now_ms();
  for (std::size_t i = 0; i < cases.size(); ++i)
    ASSERT_TRUE(
        persist_dock_live_event(*state, "s1", static_cast<std::int64_t>(i + 1), "message", cases[i].entry).has_value())
        << cases[i].name;
  const std::int64_t after = now_ms();
  const auto stored = rows();
  ASSERT_EQ(stored.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const auto& r = stored[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.session, "s1");
    EXPECT_EQ(r.seq, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(r.username, c.username);
    EXPECT_EQ(r.gift_id, c.gift_id);
    EXPECT_EQ(r.gift_name, c.gift_name);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.diamonds, c.diamonds);
    if (c.received_at) {
      EXPECT_EQ(r.received_at, *c.received_at);
    } else {
      EXPECT_GE(r.received_at, before);
      EXPECT_LE(r.received_at, after);
    }
    // The payload keeps the entry exactly as given, even where a column holds a replacement. The
    // entry with username 3 has an empty username column, but decrypts to the number 3.
    EXPECT_EQ(decrypt_json(state->cipher, r.payload).value(), c.entry);
  }
  // The total counts stored events and does not add up their count column: the seven entries give
  // 7, although their counts sum to 25.
  EXPECT_EQ(total("s1", "message"), static_cast<std::int64_t>(cases.size()));
}

// The same seq and type are used in two sessions, and two types in one session, so a total keyed
// by only one of the two would give a wrong number.
TEST_F(DockFeedStore, TotalsCountPerSessionAndType) {
  ASSERT_TRUE(persist_dock_live_event(*state, "a", 1, "gift", json::object()).has_value());
  ASSERT_TRUE(persist_dock_live_event(*state, "a", 2, "gift", json::object()).has_value());
  ASSERT_TRUE(persist_dock_live_event(*state, "b", 1, "gift", json::object()).has_value());
  ASSERT_TRUE(persist_dock_live_event(*state, "a", 2, "like", json::object()).has_value());  // seq repeats: stored
  EXPECT_EQ(total("a", "gift"), 2);
  EXPECT_EQ(total("b", "gift"), 1);
  EXPECT_EQ(total("a", "like"), 1);
  EXPECT_EQ(dock_latest_seq_for_session(*state, "a").value(), 2);
  EXPECT_EQ(dock_latest_seq_for_session(*state, "b").value(), 1);
  // A session with no rows answers 0 as a normal value, not as an error.
  EXPECT_EQ(dock_latest_seq_for_session(*state, "none").value(), 0);
}

TEST_F(DockFeedStore, RowAndCountAreStoredTogetherOrNotAtAll) {
  // The count fails: the row must not remain either.
  exec(
      "CREATE TRIGGER no_totals BEFORE INSERT ON live_event_totals BEGIN SELECT RAISE(ABORT, 'totals refused'); "
      "END");
  auto r = persist_dock_live_event(*state, "a", 1, "gift", json::object());
  ASSERT_FALSE(r.has_value());
  // The text raised by the trigger must reach the caller unchanged, which also shows that the
  // insert failed for the intended reason.
  EXPECT_EQ(r.error().display(), "totals refused");
  EXPECT_TRUE(rows().empty());
  // The connection is usable afterwards (no transaction left open).
  exec("DROP TRIGGER no_totals");
  ASSERT_TRUE(persist_dock_live_event(*state, "a", 1, "gift", json::object()).has_value());
  EXPECT_EQ(rows().size(), 1u);
  // The total is 1 and not 2, so the refused attempt left no count behind.
  EXPECT_EQ(total("a", "gift"), 1);
}

// Once the lock is marked broken, all three functions must return an error and not a default such
// as 0 or the default session id.
TEST_F(DockFeedStore, BrokenDatabaseLockFails) {
  state->db.mark_broken();
  EXPECT_EQ(persist_dock_live_event(*state, "a", 1, "gift", json::object()).error().display(), "Database lock failed.");
  EXPECT_EQ(dock_latest_seq_for_session(*state, "a").error().display(), "Database lock failed.");
  EXPECT_EQ(read_active_dock_session_id(*state).error().display(), "Database lock failed.");
}

// Unlike a failed lock, a failed query is not reported: with the table gone the answer is 0, the
// same as for a session without rows.
TEST_F(DockFeedStore, LatestSeqIsZeroWhenTheQueryFails) {
  exec("DROP TABLE live_events");
  EXPECT_EQ(dock_latest_seq_for_session(*state, "a").value(), 0);
}

TEST_F(DockFeedStore, PrunesOnEvery250thSeq) {
  // 30010 old rows; pruning keeps the newest 30000 by id.
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30010) "
      "INSERT INTO live_events(live_session_id, seq, event_type, count, diamonds, received_at, payload) "
      "SELECT 'old', i, 'message', 1, 0, 0, x'00' FROM n");
  // None of these may prune. 0 and -250 are multiples of 250 but not positive, and 251 is just
  // past one. The table therefore grows from 30010 to 30013.
  for (std::int64_t seq : {0, -250, 251}) {
    ASSERT_TRUE(persist_dock_live_event(*state, "a", seq, "message", json::object()).has_value());
  }
  EXPECT_EQ(row_count(), 30013);
  // The new row makes 30014 and is stored before the pruning, which then removes the 14 oldest.
  // These belong to another session, so the limit holds for the whole table and not per session.
  ASSERT_TRUE(persist_dock_live_event(*state, "a", 250, "message", json::object()).has_value());
  EXPECT_EQ(row_count(), 30000);
  ASSERT_TRUE(persist_dock_live_event(*state, "a", 500, "message", json::object()).has_value());
  EXPECT_EQ(row_count(), 30000);
  EXPECT_EQ(rows().back().seq, 500);
}

TEST_F(DockFeedStore, ActiveSessionRecord) {
  struct Case {
    const char* name;
    std::optional<json> stored;
    std::string want;
  };
  // Blanks only decide whether an id counts as empty; they are not trimmed from the answer, so "
  // live-1 " comes back with its spaces. A record that is a plain string is taken as the id
  // itself.
  const std::vector<Case> cases = {
      {"absent", std::nullopt, "default-dock-session"},
      {"blank session id", json{{"sessionId", "   "}}, "default-dock-session"},
      {"no session id", json{{"other", "x"}}, "default-dock-session"},
      {"session id not a text", json{{"sessionId", 5}}, "default-dock-session"},
      {"a number", json(5), "default-dock-session"},
      {"bare text", json("dock-7"), "dock-7"},
      {"blank bare text", json(" "), "default-dock-session"},
      {"blanks around the id", json{{"sessionId", "  live-1 "}}, "  live-1 "},
  };
  // The record is shared by all cases, so each one overwrites or deletes what the case before it
  // left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored)
      ASSERT_TRUE(kv_set(*state, "dock", "active_session", *c.stored).has_value());
    else
      ASSERT_TRUE(kv_delete(*state, "dock", "active_session").has_value());
    EXPECT_EQ(read_active_dock_session_id(*state).value(), c.want);
  }
  const std::int64_t before = now_ms();
  ASSERT_TRUE(write_active_dock_session_id(*state, "s-9", "ana").has_value());
  const json record = kv_get(*state, "dock", "active_session").value().value();
  EXPECT_EQ(record["sessionId"], "s-9");
  EXPECT_EQ(record["username"], "ana");
  EXPECT_GE(record["updatedAt"].get<std::int64_t>(), before);
  // Pins the record to exactly the three members checked above, so an added member has to be
  // reflected here.
  EXPECT_EQ(record.size(), 3u);
  EXPECT_EQ(read_active_dock_session_id(*state).value(), "s-9");
}

TEST_F(DockFeedStore, RowDecodingSkipsDamagedPayloads) {
  std::vector<std::vector<std::uint8_t>> payloads;
  payloads.push_back(encrypt_json(state->cipher, json{{"seq", 1}}).value());
  auto damaged = encrypt_json(state->cipher, json{{"seq", 2}}).value();
  // One flipped bit in the last byte must be enough to get the payload dropped, not decoded into
  // altered JSON.
  damaged.back() ^= 1;
  payloads.push_back(damaged);
  payloads.push_back({1, 2, 3});
  payloads.push_back(encrypt_json(state->cipher, json{{"seq", 3}}).value());
  const auto decoded = decode_dock_rows(state->cipher, payloads);
  // Damaged payloads vanish without an error and the others keep their order, so the result can be
  // shorter than the input and its indexes need not match.
  EXPECT_EQ(decoded, (std::vector<json>{json{{"seq", 1}}, json{{"seq", 3}}}));
}

}  // namespace
}  // namespace velmo::testing
