/*
 * Exercises clearing the feed and highlighting one message, both against the in-memory live state
 * and the stored rows. Each test seeds the state through live(), calls the function with the app
 * handle and then reads memory and database back. A clear touches memory and two tables, so the
 * failure tests pin down which of these have changed when a step fails. The lock returned by
 * live() is kept in short scopes, because the functions under test take the same lock.
 */
#include "live/feed_clear_highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_dock/dock_feed_store.h"
#include "live/feed_queries.h"
#include "tests/feed/feed_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using Seqs = std::vector<std::int64_t>;

class FeedClearTest : public testing::FeedAppTest {
 protected:
  // Gives the counters and the connection fields values other than zero, so a test can tell what a
  // clear resets from what it leaves alone.
  void fill_live(const std::string& key) {
    auto s = live();
    s->live_session_key = key;
    for (int i = 1; i <= 3; ++i) s->messages.push_back(entry(i, "gift"));
    for (int i = 1; i <= 2; ++i) s->joins.push_back({{"seq", i}});
    // The numbers match the entries above: three messages and two joins.
    s->message_seq = s->message_count = 3;
    s->join_seq = s->join_count = 2;
    s->viewer_count = 40;
    s->total_viewer_count = 90;
    s->last_message_at = 123;
    s->status = "connected";
    s->is_connected = true;
  }
  std::int64_t rows(const std::string& session) {
    return scalar("SELECT COUNT(*) FROM live_events WHERE live_session_id = '" + session + "'");
  }
  std::int64_t totals(const std::string& session) {
    return scalar("SELECT COUNT(*) FROM live_event_totals WHERE live_session_id = '" + session + "'");
  }
};

TEST_F(FeedClearTest, ClearEmptiesMemoryAndTheSessionRowsOnly) {
  fill_live("ana-1");
  store_rows("ana-1", {entry(1, "gift"), entry(2, "like")});
  store_rows("other-1", {entry(1, "gift")});

  // The second round clears a session that is already empty; it still succeeds and raises clearSeq
  // from 1 to 2, while latestSeq stays 0.
  for (std::int64_t round = 1; round <= 2; ++round) {
    auto r = clear_tiktok_messages(app);
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_EQ(*r, json({{"ok", true}, {"clearSeq", round}, {"latestSeq", 0}}));
  }
  {
    // Scoped so the lock is released before get_tiktok_messages below asks for it.
    auto s = live();
    EXPECT_TRUE(s->messages.empty());
    EXPECT_TRUE(s->joins.empty());
    EXPECT_EQ(s->message_seq, 0);
    EXPECT_EQ(s->message_count, 0);
    EXPECT_EQ(s->join_seq, 0);
    EXPECT_EQ(s->join_count, 0);
    EXPECT_EQ(s->updated_at, clock.wall_ms());
    // The connection and what the room reported stay.
    EXPECT_EQ(s->status, "connected");
    EXPECT_EQ(s->viewer_count, 40);
    EXPECT_EQ(s->total_viewer_count, 90);
    EXPECT_EQ(s->last_message_at, 123);
    EXPECT_EQ(s->live_session_key, "ana-1");
  }
  EXPECT_EQ(rows("ana-1"), 0);
  EXPECT_EQ(totals("ana-1"), 0);
  // The other session holds an entry with the same sequence number, so its surviving row shows
  // that the delete goes by session.
  EXPECT_EQ(rows("other-1"), 1);
  EXPECT_EQ(totals("other-1"), 1);

  const json answer = get_tiktok_messages(app, {}).value();
  EXPECT_EQ(answer["clearSeq"], 2);
  EXPECT_EQ(answer["latestSeq"], 0);
  EXPECT_TRUE(answer["messages"].empty());
}

TEST_F(FeedClearTest, CursorFromBeforeAClearWaitsForNewNumbersToPassIt) {
  fill_live("ana-1");
  ASSERT_TRUE(clear_tiktok_messages(app).has_value());
  {
    auto s = live();
    // Numbering starts again at 1 after the clear, so an old cursor of 3 hides the new entries 1
    // to 3 and lets 4 and 5 through. A client that ignores clearSeq would miss those three.
    for (int i = 1; i <= 5; ++i) s->messages.push_back(entry(i, "like"));
    s->message_seq = 5;
  }
  EXPECT_EQ(seqs(get_tiktok_messages(app, {.since = 3}).value()["messages"]), (Seqs{4, 5}));
  EXPECT_TRUE(get_tiktok_messages(app, {.since = 5}).value()["messages"].empty());
}

TEST_F(FeedClearTest, BlankSessionKeyClearsTheActiveDockSession) {
  struct Case {
    std::string name;
    std::string active;  // empty: no dock session written
    std::string cleared;
  };
  for (const Case& c : {Case{"never written", "", "default-dock-session"}, Case{"written", "dock-3", "dock-3"}}) {
    SCOPED_TRACE(c.name);
    // Removes the dock session record of the previous case, so that "never written" really falls
    // back to the default id.
    exec("DELETE FROM kv");
    store_rows("default-dock-session", {entry(1, "gift")});
    store_rows("dock-3", {entry(1, "gift")});
    if (!c.active.empty()) {
      ASSERT_TRUE(write_active_dock_session_id(state->store, c.active, "").has_value());
    }
    // A single blank counts as no key, which sends the clear to the active dock session.
    fill_live(" ");
    ASSERT_TRUE(clear_tiktok_messages(app).has_value());
    EXPECT_EQ(rows(c.cleared), 0);
    // The session that was not chosen keeps its one row.
    EXPECT_EQ(rows(c.cleared == "dock-3" ? "default-dock-session" : "dock-3"), 1);
    exec("DELETE FROM live_events");
    exec("DELETE FROM live_event_totals");
  }
}

TEST_F(FeedClearTest, UnreadableDockSessionChangesNothing) {
  fill_live("");
  // Forty zero bytes cannot be opened as a sealed record, so finding the session fails. The
  // untouched messages and clear_seq show that this lookup comes before the memory clear.
  exec("INSERT INTO kv(namespace, key, payload, updated_at) VALUES('dock', 'active_session', zeroblob(40), 0)");
  auto r = clear_tiktok_messages(app);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "encryption failed");
  auto s = live();
  EXPECT_EQ(s->messages.size(), 3u);
  EXPECT_EQ(s->clear_seq, 0);
}

TEST_F(FeedClearTest, FailedDeleteKeepsBothTablesInStep) {
  fill_live("ana-1");
  store_rows("ana-1", {entry(1, "gift"), entry(2, "like")});
  // Makes the delete on the totals table fail while the one on live_events could succeed. Both
  // tables keep their two rows, so the two deletes take effect together or not at all.
  exec("CREATE TRIGGER keep_totals BEFORE DELETE ON live_event_totals BEGIN SELECT RAISE(ABORT, 'totals kept'); END");
  auto r = clear_tiktok_messages(app);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "totals kept");
  EXPECT_EQ(rows("ana-1"), 2);
  EXPECT_EQ(totals("ana-1"), 2);
  // Memory is not rolled back with the database: after this error the buffer is empty although the
  // rows are still stored.
  EXPECT_TRUE(live()->messages.empty());  // the memory clear stays
}

TEST_F(FeedClearTest, BrokenLocks) {
  fill_live("ana-1");
  // The session key is set, so the database is first needed for the deletes, after memory has been
  // cleared.
  state->store.db.mark_broken();
  auto r = clear_tiktok_messages(app);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "Database lock failed.");
  EXPECT_EQ(live()->clear_seq, 1);  // memory cleared, rows kept

  // Has to come after the last use of live(), which dereferences the lock result without checking
  // it.
  state->live.tiktok.mark_broken();
  for (auto res : {clear_tiktok_messages(app), highlight_tiktok_message(app, 1)}) {
    ASSERT_FALSE(res.has_value());
    EXPECT_EQ(res.error().display(), "TikTok state lock failed.");
  }
}

// ---- highlight ----

class HighlightTest : public testing::FeedAppTest {
 protected:
  // Entries 5 to 9 sit at indexes 0 to 4, so index 3 is entry 8 and the back is entry 9. Sequence
  // numbers and buffer positions differ on purpose.
  void SetUp() override {
    auto s = live();
    for (int i = 5; i <= 9; ++i) s->messages.push_back(entry(i, "message", "hi " + std::to_string(i)));
    s->messages[3].erase("actions");  // entry 8 has none
    s->messages.back()["time"] = "01:02:03";
    s->message_seq = 9;
    s->message_count = 9;
  }
};

TEST_F(HighlightTest, CopiesTheBufferedEntry) {
  struct Case {
    std::string name;
    std::int64_t seq;
    std::string expected_text;
    json expected_actions;
  };
  const std::vector<Case> cases = {
      {"buffered entry", 7, "hi 7", {{"likeCount", 0}}},
      {"another buffered entry", 9, "hi 9", {{"likeCount", 0}}},
      {"entry without actions gets the empty ones", 8, "hi 8", nullptr},
  };
  // Grows by one with each case, so the copies get 10, 11 and 12, and the order of the cases
  // matters to the checks after the loop.
  std::int64_t expected_seq = 9;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the clock so each copy has a time of its own; the first id is
    // "chat-highlight-10-1700000000005".
    clock.advance(std::chrono::milliseconds(5));
    auto r = highlight_tiktok_message(app, c.seq);
    ASSERT_TRUE(r.has_value()) << r.error().display();
    ++expected_seq;
    EXPECT_EQ(*r, json({{"ok", true}, {"latestSeq", expected_seq}}));
    auto s = live();
    const json& copy = s->messages.back();
    EXPECT_EQ(copy["seq"], expected_seq);
    EXPECT_EQ(copy["id"], "chat-highlight-" + std::to_string(expected_seq) + "-" + std::to_string(clock.wall_ms()));
    EXPECT_EQ(copy["manualHighlight"], true);
    EXPECT_EQ(copy["testTarget"], "chat-highlight");
    EXPECT_EQ(copy["receivedAt"], clock.wall_ms());
    EXPECT_EQ(copy["message"], c.expected_text);
    // A null expectation marks entry 8, whose copy must carry the full set of empty actions.
    if (c.expected_actions.is_null())
      EXPECT_EQ(copy["actions"], json({{"likeCount", 0},
                                       {"giftName", ""},
                                       {"giftCount", 0},
                                       {"giftId", ""},
                                       {"giftImageUrl", ""},
                                       {"diamondCount", 0},
                                       {"absent", false},
                                       {"followed", false},
                                       {"shared", false}}));
    else
      EXPECT_EQ(copy["actions"], c.expected_actions);
    EXPECT_EQ(s->message_seq, expected_seq);
    EXPECT_EQ(s->updated_at, clock.wall_ms());
  }
  auto s = live();
  // The originals stay as they were; the time of day is not rewritten.
  EXPECT_EQ(s->messages[2], entry(7, "message", "hi 7"));
  // Index 6 is the second copy, made from entry 9: five originals, then the copy of 7, then this
  // one.
  EXPECT_EQ(s->messages[6]["time"], "01:02:03");
  // Copies use up sequence numbers but are not counted as messages, so the count stays at 9 while
  // message_seq reaches 12.
  EXPECT_EQ(s->message_count, 9);
}

TEST_F(HighlightTest, OnlyABufferedEntryIsCopied) {
  // Numbers the buffer does not hold (gone, never given, a copy's future
  // number) answer message-not-found and add nothing.
  for (std::int64_t seq : {2, 42, 0, -1}) {
    auto r = highlight_tiktok_message(app, seq);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, json({{"ok", false}, {"error", "message-not-found"}, {"latestSeq", 9}}));
  }
  auto s = live();
  // A refused highlight uses up no sequence number.
  EXPECT_EQ(s->message_seq, 9);
  EXPECT_EQ(s->messages.size(), 5u);
}

TEST_F(HighlightTest, FullBufferDropsTheOldest) {
  {
    auto s = live();
    s->messages.clear();
    for (int i = 1; i <= 500; ++i) s->messages.push_back(entry(i, "message"));
    s->message_seq = 500;
  }
  // The buffer is at its limit of 500, so adding copy 501 pushes out entry 1 and the size stays
  // the same.
  ASSERT_EQ(highlight_tiktok_message(app, 250).value()["latestSeq"], 501);
  auto s = live();
  ASSERT_EQ(s->messages.size(), 500u);
  EXPECT_EQ(s->messages.front()["seq"], 2);
  EXPECT_EQ(s->messages.back()["seq"], 501);
}

TEST_F(HighlightTest, PollingShowsHighlightsWhateverTheTypesPagedQueriesNever) {
  live()->live_session_key = "ana-1";
  ASSERT_TRUE(highlight_tiktok_message(app, 7).has_value());
  // Asking for gifts filters out the buffered messages 5 to 9, but copy 10 passes although its
  // type is "message".
  EXPECT_EQ(seqs(get_tiktok_messages(app, {.events = std::vector<std::string>{"gift"}}).value()["messages"]),
            (Seqs{10}));
  // A limit makes the query paged, which reads stored rows only; nothing is stored here, so even
  // the highlight is absent.
  EXPECT_TRUE(get_tiktok_messages(app, {.limit = 50}).value()["messages"].empty());
}

}  // namespace
}  // namespace velmo
