/*
 * Checks the path of a simulated TikTok event: the target and options decide its type and
 * contents, it gets the next sequence number, goes into the in-memory message buffer and is stored
 * encrypted in live_events. Some targets also add a join, which has its own numbering and buffer.
 * The tests set up the live state first, push through the command, then compare the answer, the
 * buffers and the stored row. The session key and the counters in the live state carry over from
 * one push to the next.
 */
#include "live/tiktok_test_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game_dock/dock_feed_store.h"
#include "live/feed_queries.h"
#include "store/sealed_payload.h"
#include "tests/feed/feed_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;

// Expects a time that is not negative. The remainder after whole days of 86400 seconds is the
// second within the UTC day: 1700000000000 ms leaves 80000 seconds, which gives 22:13:20.
std::string utc_time(std::int64_t ms) {
  const std::int64_t day_second = (ms / 1000) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(day_second / 3600),
                static_cast<int>(day_second / 60 % 60), static_cast<int>(day_second % 60));
  return buf;
}

class TestEventsTest : public testing::FeedAppTest {
 protected:
  void SetUp() override {
    auto s = live();
    s->live_session_key = "ana-1";
    // The first push in a test is therefore numbered 5, unless the test sets another value.
    s->message_seq = 4;
  }
  json push(const std::string& target, const std::optional<json>& options = std::nullopt) {
    auto r = push_tiktok_test_event(app, target, options);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    return r.value_or(json::object());
  }
  // The payload of the stored row of a session and seq.
  json stored(const std::string& session, std::int64_t seq) {
    auto db = state->store.db.lock(kDbLockFailed);
    auto st =
        Statement::prepare((*db)->get(), "SELECT payload FROM live_events WHERE live_session_id = ?1 AND seq = ?2");
    st->bind(1, session).bind(2, seq);
    if (!st->step().value_or(false)) return nullptr;
    return decrypt_json(state->store.cipher, st->column_blob(0)).value_or(nullptr);
  }
};

struct TargetCase {
  std::string target;
  // No options and an empty object are separate inputs, and both must work.
  std::optional<json> options;
  std::string event_type;
  std::string message;
  json actions;  // members expected on top of the empty actions
  // Whether the push also adds a join. This follows the target and not the event type.
  bool join;
};

TEST_F(TestEventsTest, EveryTargetMakesItsEntryAndJoin) {
  // An eventType in the options is trimmed and wins over the target's own type, but the target
  // keeps its other effects: gift-stage-interactive with viewer_join makes a plain message and
  // still adds a join, and absen-heart-me sent as a message still sets absent. The target itself
  // is not trimmed, so " gift-alert " makes a plain message. A giftCount of 0 becomes 1, and a
  // missing diamondCount is 1. A likeCount that is absent or fractional becomes 120, while -3 is
  // kept.
  const std::vector<TargetCase> cases = {
      {"", std::nullopt, "message", "Halo dari desktop-native test", json::object(), false},
      {"chat-box", json::object(), "message", "Halo dari desktop-native test", json::object(), false},
      {"chat-highlight", std::nullopt, "message", "Halo dari desktop-native test", json::object(), false},
      {"some-other-overlay", std::nullopt, "message", "Halo dari desktop-native test", json::object(), false},
      {"gift-alert",
       json{{"giftName", " Rose "}, {"giftCount", 0}},
       "gift",
       "mengirim Rose",
       {{"giftName", "Rose"}, {"giftCount", 1}, {"diamondCount", 1}},
       false},
      {"game-interactive",
       json{{"giftName", "Lion"},
            {"giftCount", 3},
            {"giftId", " 77 "},
            {"giftImageUrl", " /g.png "},
            {"diamondCount", 29999}},
       "gift",
       "mengirim Lion",
       {{"giftName", "Lion"}, {"giftCount", 3}, {"giftId", "77"}, {"giftImageUrl", "/g.png"}, {"diamondCount", 29999}},
       false},
      {"gifter-stage-highlight",
       std::nullopt,
       "gift",
       "mengirim Gift",
       {{"giftName", "Gift"}, {"giftCount", 1}, {"diamondCount", 1}},
       true},
      {"gift-stage-interactive",
       std::nullopt,
       "gift",
       "mengirim Gift",
       {{"giftName", "Gift"}, {"giftCount", 1}, {"diamondCount", 1}},
       true},
      {"gift-stage-interactive", json{{"eventType", "viewer_join"}}, "message", "Halo dari desktop-native test",
       json::object(), true},
      {"chat-box",
       json{{"eventType", "gift"}, {"giftName", "Heart Me"}},
       "gift",
       "mengirim Heart Me",
       {{"giftName", "Heart Me"}, {"giftCount", 1}, {"diamondCount", 1}, {"absent", true}},
       false},
      {"like-alert", json{{"likeCount", 5}}, "like", "menyukai live", {{"likeCount", 5}}, false},
      {"like-alert", std::nullopt, "like", "menyukai live", {{"likeCount", 120}}, false},
      {"like-alert", json{{"likeCount", 2.5}}, "like", "menyukai live", {{"likeCount", 120}}, false},
      {"like-scatter", json{{"likeCount", -3}}, "like", "menyukai live", {{"likeCount", -3}}, false},
      {"follow-alert", std::nullopt, "follow", "mulai mengikuti live", {{"followed", true}}, false},
      {"share-test", std::nullopt, "share", "membagikan live", {{"shared", true}}, false},
      {"absen-heart-me", std::nullopt, "absent", "Hadir di live", {{"absent", true}}, false},
      {"absen-heart-me",
       json{{"eventType", "message"}},
       "message",
       "Halo dari desktop-native test",
       {{"absent", true}},
       false},
      {"superfan-overlay", std::nullopt, "superFan", "bergabung sebagai Superfan", json::object(), false},
      {"viewer-counter", std::nullopt, "message", "Halo dari desktop-native test", json::object(), true},
      {"join-info", std::nullopt, "message", "Halo dari desktop-native test", json::object(), true},
      {"chat-box", json{{"eventType", " follow "}}, "follow", "mulai mengikuti live", {{"followed", true}}, false},
      {"chat-box", json{{"eventType", "Gift"}}, "message", "Halo dari desktop-native test", json::object(), false},
      {"chat-box", json("not an object"), "message", "Halo dari desktop-native test", json::object(), false},
      {" gift-alert ", std::nullopt, "message", "Halo dari desktop-native test", json::object(), false},
  };
  // All cases run on the same live state, so these follow the counters across the loop. The
  // starting 4 must match the value in SetUp.
  std::int64_t seq = 4;
  std::int64_t join_seq = 0;
  for (const auto& c : cases) {
    const std::string target = c.target.empty() ? "chat-box" : c.target;
    SCOPED_TRACE(target + " " + (c.options ? c.options->dump() : "-"));
    // Moves the time between cases, since the id, username, time and receivedAt of an entry all
    // derive from it. It has to come before now is read.
    clock.advance(std::chrono::milliseconds(1234));
    const std::int64_t now = clock.wall_ms();
    const json answer = push(c.target, c.options);
    ++seq;
    if (c.join) ++join_seq;
    // When a case adds no join, latestJoinSeq repeats the number of the last one.
    EXPECT_EQ(answer, json({{"ok", true},
                            {"target", target},
                            {"eventType", c.event_type},
                            {"events", 1},
                            {"latestSeq", seq},
                            {"latestJoinSeq", join_seq}}));

    json actions = {{"likeCount", 0},    {"giftName", ""},  {"giftCount", 0},    {"giftId", ""},   {"giftImageUrl", ""},
                    {"diamondCount", 0}, {"absent", false}, {"followed", false}, {"shared", false}};
    // Replaces just the members the case names, so every other action must still have its empty
    // value.
    actions.update(c.actions);
    const json expected = {{"id", target + "-" + std::to_string(now)},
                           {"username", "velmo_" + std::to_string(now % 999)},
                           {"displayName", "VELMO Test"},
                           {"avatar", "/velmo-logo.png"},
                           {"badgeLevelUser", 8},
                           {"badgeImageUrl", ""},
                           {"time", utc_time(now)},
                           {"receivedAt", now},
                           {"seq", seq},
                           {"eventType", c.event_type},
                           {"testTarget", target},
                           {"manualHighlight", target == "chat-highlight"},
                           {"message", c.message},
                           {"actions", actions}};
    {
      auto s = live();
      EXPECT_EQ(s->messages.back(), expected);
      // The count follows the sequence number and not the size of the buffer: after the first push
      // both are 5.
      EXPECT_EQ(s->message_count, seq);
      EXPECT_EQ(s->last_message_at, now);
      EXPECT_EQ(s->join_seq, join_seq);
      if (c.join) {
        // A join is the same entry without its type, highlight flag and actions, and with its own
        // number and message. It keeps the id, the times and the target.
        json join = expected;
        for (const char* k : {"eventType", "manualHighlight", "actions"}) join.erase(k);
        join["seq"] = join_seq;
        join["message"] = "bergabung ke live";
        EXPECT_EQ(s->joins.back(), join);
      }
    }
    // The stored payload must equal the buffered entry, so both ways of reading an event give the
    // same document.
    EXPECT_EQ(stored("ana-1", seq), expected);
  }
  // Test entries and joins are never sent to the windows.
  EXPECT_TRUE(app.journal().events().empty());
}

TEST_F(TestEventsTest, TestJoinSetsTheViewerCountsFromTheJoinNumber) {
  {
    auto s = live();
    s->viewer_count = 250;
    s->total_viewer_count = 300;
    s->join_seq = 6;
  }
  push("viewer-counter");
  auto s = live();
  // The join number goes from 6 to 7, and the viewer count is set to that number, even though this
  // lowers it from 250. The total is already higher and stays at 300.
  EXPECT_EQ(s->join_seq, 7);
  EXPECT_EQ(s->join_count, 7);
  EXPECT_EQ(s->viewer_count, 7);
  EXPECT_EQ(s->total_viewer_count, 300);
}

TEST_F(TestEventsTest, FullBuffersDropTheirOldest) {
  {
    auto s = live();
    // Fills both buffers to their limits, 500 messages and 300 joins, and sets the counters to
    // match. The next push adds one of each, so number 1 must leave each buffer.
    for (int i = 1; i <= 500; ++i) s->messages.push_back(entry(i, "message"));
    for (int i = 1; i <= 300; ++i) s->joins.push_back({{"seq", i}});
    s->message_seq = 500;
    s->join_seq = 300;
  }
  push("join-info");
  auto s = live();
  ASSERT_EQ(s->messages.size(), 500u);
  ASSERT_EQ(s->joins.size(), 300u);
  EXPECT_EQ(s->messages.front()["seq"], 2);
  EXPECT_EQ(s->joins.front()["seq"], 2);
  EXPECT_EQ(s->joins.back()["seq"], 301);
}

TEST_F(TestEventsTest, WithoutLiveSessionTheDockSessionContinues) {
  // With no session key and a counter of 0, the push has to take both from the dock's active
  // session.
  live()->live_session_key = "";
  live()->message_seq = 0;
  std::vector<json> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back(entry(i, "gift"));
  store_rows("dock-x", rows);
  ASSERT_TRUE(write_active_dock_session_id(state->store, "dock-x", "").has_value());

  // The dock session holds rows 1 to 40, so numbering continues at 41. Starting again at 1 would
  // collide with numbers already stored.
  EXPECT_EQ(push("chat-box")["latestSeq"], 41);
  EXPECT_EQ(live()->live_session_key, "dock-x");
  EXPECT_EQ(stored("dock-x", 41)["testTarget"], "chat-box");
  EXPECT_EQ(read_active_dock_session_id(state->store).value(), "dock-x");
  // The polling query finds it with the stored ones.
  const json answer = get_tiktok_messages(app, {.since = 39}).value();
  // The since value is exclusive: 39 answers 40, which was stored beforehand, and 41, which was
  // just pushed.
  EXPECT_EQ(seqs(answer["messages"]), (std::vector<std::int64_t>{40, 41}));
}

TEST_F(TestEventsTest, UnreachableDockStillNumbersAndBuffers) {
  // The dock session cannot be read: the entry is numbered under the live
  // session. Storing fails: the entry stays in memory, and the answer is the
  // store's failure, not a success.
  exec("INSERT INTO kv(namespace, key, payload, updated_at) VALUES('dock', 'active_session', zeroblob(40), 0)");
  // Storing an event needs this table, so the write now fails with an SQL error after the entry
  // has been numbered and buffered.
  exec("DROP TABLE live_event_totals");
  auto r = push_tiktok_test_event(app, "chat-box", std::nullopt);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, DesktopError::Kind::Sql);
  EXPECT_EQ(r.error().display(), "no such table: live_event_totals");
  EXPECT_EQ(live()->messages.back()["seq"], 5);
  // The failed write leaves no partial row behind, although the entry remains in memory.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM live_events"), 0);
}

TEST_F(TestEventsTest, BrokenLockFailsAndStoresNothing) {
  // This breaks the lock on the live state and not the one on the database, so the row count below
  // can still be read.
  state->live.tiktok.mark_broken();
  auto r = push_tiktok_test_event(app, "gift-alert", std::nullopt);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "TikTok state lock failed.");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM live_events"), 0);
}

}  // namespace
}  // namespace velmo
