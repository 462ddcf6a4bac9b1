/*
 * Checks that recording a live event does two things together: it writes a row with a sealed
 * payload to live_events, and it adds the event to its session's totals in live_stats. The totals
 * are then read back for one session or as a list. Within a test all calls share the fixture's
 * store, so cases that need separate totals use separate session ids. A manual clock supplies the
 * times, which lets stored and answered times be compared exactly.
 */
#include "live/live_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "store/sealed_payload.h"
#include "tests/feed/feed_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

class LiveStatsTest : public testing::FeedStateTest {
 protected:
  ManualClock clock{1'700'000'000'000};

  // On failure this reports the error and returns a null JSON value, so the caller's own
  // comparison fails too instead of reading a result that is not there.
  json record(const json& event) {
    auto r = record_live_event(state->store, event, clock);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    return r.value_or(json());
  }
  json stats(const std::string& id) {
    auto r = get_live_stats(state->store, id);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    return r.value_or(json());
  }
};

struct TotalsCase {
  std::string name;
  std::vector<json> events;
  // gift, diamond, like, follow, share, join
  std::vector<std::int64_t> totals;
};

TEST_F(LiveStatsTest, EventsAddToTheirSessionTotalsByType) {
  // A gift adds its count to the gift total and count times diamonds to the diamond total, so 3
  // gifts of 5 diamonds give 3 and 15. A gift count that is zero, negative, absent, fractional or
  // too large for a signed 64-bit integer counts as 1. Negative diamonds add 0. In the last case
  // kMax times 2, kMax plus kMax and kMax plus 5 would all overflow, and each total stops at kMax.
  const std::vector<TotalsCase> cases = {
      {"gift count times diamonds", {{{"eventType", "gift"}, {"count", 3}, {"diamonds", 5}}}, {3, 15, 0, 0, 0, 0}},
      {"gift count 0 counts once", {{{"eventType", "gift"}, {"count", 0}, {"diamonds", 5}}}, {1, 5, 0, 0, 0, 0}},
      {"gift negative count", {{{"eventType", "gift"}, {"count", -4}, {"diamonds", 7}}}, {1, 7, 0, 0, 0, 0}},
      {"gift without count", {{{"eventType", "gift"}, {"diamonds", 9}}}, {1, 9, 0, 0, 0, 0}},
      {"gift negative diamonds", {{{"eventType", "gift"}, {"count", 2}, {"diamonds", -5}}}, {2, 0, 0, 0, 0, 0}},
      {"gift fractional count", {{{"eventType", "gift"}, {"count", 2.5}, {"diamonds", 4}}}, {1, 4, 0, 0, 0, 0}},
      {"gift count above the signed range",
       {{{"eventType", "gift"}, {"count", std::numeric_limits<std::uint64_t>::max()}, {"diamonds", 4}}},
       {1, 4, 0, 0, 0, 0}},
      {"like count 1 and absent", {{{"eventType", "like"}, {"count", 1}}, {{"eventType", "like"}}}, {0, 0, 2, 0, 0, 0}},
      {"like count 10", {{{"eventType", "like"}, {"count", 10}}}, {0, 0, 10, 0, 0, 0}},
      {"follow share join count once",
       {{{"eventType", "follow"}, {"count", 9}}, {{"eventType", "share"}, {"count", 9}}, {{"eventType", "join"}}},
       {0, 0, 0, 1, 1, 1}},
      {"capital Gift is no gift", {{{"eventType", "Gift"}, {"count", 3}, {"diamonds", 5}}}, {0, 0, 0, 0, 0, 0}},
      {"message adds nothing", {{{"eventType", "message"}}}, {0, 0, 0, 0, 0, 0}},
      {"sums saturate at the signed limit",
       {{{"eventType", "gift"}, {"count", kMax}, {"diamonds", 2}},
        {{"eventType", "gift"}, {"count", kMax}, {"diamonds", 2}},
        {{"eventType", "like"}, {"count", kMax}},
        {{"eventType", "like"}, {"count", 5}}},
       {kMax, kMax, kMax, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own session, since totals from an earlier case in the same store would
    // otherwise be added in. Case names must therefore stay unique.
    const std::string session = "s-" + c.name;
    for (json e : c.events) {
      e["liveSessionId"] = session;
      EXPECT_EQ(record(e), json({{"ok", true}}));
    }
    const json s = stats(session);
    // The whole object is compared, so an unexpected or missing member fails as well. The viewer
    // fields stay 0 because no event type in the table touches them.
    EXPECT_EQ(s, json({{"liveSessionId", session},
                       {"viewerTotal", 0},
                       {"viewerMax", 0},
                       {"giftTotal", c.totals[0]},
                       {"diamondTotal", c.totals[1]},
                       {"likeTotal", c.totals[2]},
                       {"followTotal", c.totals[3]},
                       {"shareTotal", c.totals[4]},
                       {"joinTotal", c.totals[5]},
                       {"updatedAt", clock.wall_ms()}}));
  }
}

TEST_F(LiveStatsTest, StoredRowTakesDefaultsAndKeepsWhatThePageSent) {
  struct RowCase {
    json event;
    std::string session, type;
    bool username_null;
    std::int64_t count, diamonds, received_at;
  };
  const std::int64_t now = clock.wall_ms();
  // A member of the wrong type falls back to its default, and a receivedAt that is not an integer
  // becomes the clock's time. The row keeps raw numbers where the totals adjust them: diamonds of
  // -5 and a receivedAt of -40 are stored as sent, and an absent count is stored as 0.
  const std::vector<RowCase> cases = {
      {json::object(), "default-live", "message", true, 0, 0, now},
      {"not an object", "default-live", "message", true, 0, 0, now},
      {{{"liveSessionId", 7}, {"eventType", false}, {"username", 3}}, "default-live", "message", true, 0, 0, now},
      {{{"liveSessionId", "a"},
        {"eventType", "gift"},
        {"username", "ana"},
        {"count", 2},
        {"diamonds", -5},
        {"receivedAt", -40}},
       "a",
       "gift",
       false,
       2,
       -5,
       -40},
      {{{"liveSessionId", "b"}, {"receivedAt", 1.5}}, "b", "message", true, 0, 0, now},
      {{{"liveSessionId", "c"}, {"receivedAt", "soon"}}, "c", "message", true, 0, 0, now},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event.dump());
    // The SELECT below has no WHERE clause, so the table may hold only this case's row.
    exec("DELETE FROM live_events");
    record(c.event);
    // Taken after record() and released at the end of each round, because recording takes the same
    // lock.
    auto db = state->store.db.lock(kDbLockFailed);
    ASSERT_TRUE(db.has_value());
    auto st = Statement::prepare((*db)->get(),
                                 "SELECT live_session_id, event_type, username, seq, count, diamonds, received_at, "
                                 "payload FROM live_events");
    ASSERT_TRUE(st.has_value());
    // A failed step and an empty table both end up as false here.
    ASSERT_TRUE(st->step().value_or(false));
    EXPECT_EQ(st->column_text(0), c.session);
    EXPECT_EQ(st->column_text(1), c.type);
    EXPECT_EQ(st->column_is_null(2), c.username_null);
    EXPECT_EQ(st->column_int(3), 0);
    EXPECT_EQ(st->column_int(4), c.count);
    EXPECT_EQ(st->column_int(5), c.diamonds);
    EXPECT_EQ(st->column_int(6), c.received_at);
    auto payload = decrypt_json(state->store.cipher, st->column_blob(7));
    ASSERT_TRUE(payload.has_value());
    // The payload keeps the event exactly as sent, including the wrongly typed members and the
    // bare string that the columns replaced with defaults.
    EXPECT_EQ(*payload, c.event);
  }
}

TEST_F(LiveStatsTest, TwoEventsLeaveOneRowWithTheSecondTime) {
  record({{"liveSessionId", "live-1"}, {"eventType", "like"}, {"count", 4}});
  // Without this step both events would carry the same time, and the check on updatedAt could not
  // tell which one set it.
  clock.advance(std::chrono::seconds(3));
  record({{"liveSessionId", "live-1"}, {"eventType", "follow"}});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM live_stats"), 1);
  const json s = stats("live-1");
  EXPECT_EQ(s["likeTotal"], 4);
  EXPECT_EQ(s["followTotal"], 1);
  EXPECT_EQ(s["updatedAt"], clock.wall_ms());
}

TEST_F(LiveStatsTest, SessionWithoutRowAnswersItsIdAlone) {
  record({{"liveSessionId", "other"}});
  // An unknown session gets no zero totals, so a caller must expect the total members to be
  // absent.
  EXPECT_EQ(stats("missing"), json({{"liveSessionId", "missing"}}));
  EXPECT_EQ(stats(""), json({{"liveSessionId", ""}}));
}

TEST_F(LiveStatsTest, ListAnswersTheFiftyMostRecentlyUpdatedFirst) {
  for (int i = 0; i < 55; ++i) {
    record({{"liveSessionId", "live-" + std::to_string(i)}});
    // Distinct update times make the order certain. Of live-0 to live-54 the newest 50 are
    // answered, which leaves out live-0 to live-4.
    clock.advance(std::chrono::milliseconds(10));
  }
  auto all = get_live_stats(state->store, std::nullopt);
  ASSERT_TRUE(all.has_value());
  const json& items = (*all)["items"];
  ASSERT_EQ(items.size(), 50u);
  EXPECT_EQ(items.front()["liveSessionId"], "live-54");
  EXPECT_EQ(items.back()["liveSessionId"], "live-5");
}

TEST_F(LiveStatsTest, FailedTotalsUpdateLeavesNoEventRow) {
  // The trigger makes the second half of the recording fail. The event row must then be undone
  // too, or the events and the totals would disagree.
  exec("CREATE TRIGGER refuse_stats BEFORE INSERT ON live_stats BEGIN SELECT RAISE(ABORT, 'stats refused'); END");
  auto r = record_live_event(state->store, {{"liveSessionId", "x"}, {"eventType", "gift"}}, clock);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "stats refused");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM live_events"), 0);
}

TEST_F(LiveStatsTest, BrokenDatabaseLockFailsBothCommands) {
  state->store.db.mark_broken();
  auto recorded = record_live_event(state->store, {{"eventType", "gift"}}, clock);
  ASSERT_FALSE(recorded.has_value());
  EXPECT_EQ(recorded.error().display(), "Database lock failed.");
  // The set id covers the read of one session and the unset one covers the list.
  for (const auto& id : {std::optional<std::string>("x"), std::optional<std::string>()}) {
    auto read = get_live_stats(state->store, id);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().display(), "Database lock failed.");
  }
}

}  // namespace
}  // namespace velmo
