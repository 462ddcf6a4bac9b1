/*
 * Checks how the feed queries combine stored rows with buffered entries, and how cursors, paging
 * and type filters choose among them. A plain poll merges both sources, while a limit, an offset
 * or a single event type restricts the answer to stored rows. seed_session builds one session
 * whose sources partly overlap, and the query and batch tables read their expected sequence
 * numbers from it. The batch tests reach the same data through text parameters, and the last test
 * covers the integer parsing for such parameters.
 */
#include "live/feed_queries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_dock/dock_feed_store.h"
#include "live/feed_events_batch.h"
#include "live/live_stats.h"
#include "routes/request_helpers.h"
#include "tests/feed/feed_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using Seqs = std::vector<std::int64_t>;

class FeedQueryTest : public testing::FeedAppTest {
 protected:
  // Session "ana-1": stored rows 1..10 (odd gifts, even likes, 10 a comment),
  // buffered entries 8..13: 8 and 9 also stored, 11 a like not stored yet,
  // 12 a highlight copy, 13 a comment.
  void seed_session() {
    std::vector<json> stored;
    for (int i = 1; i <= 9; ++i) stored.push_back(entry(i, i % 2 ? "gift" : "like", "stored"));
    stored.push_back(entry(10, "message", "stored"));
    store_rows("ana-1", stored);
    // A foreign session with a higher number: if it leaked in, latestSeq would be 50 and the gift
    // total would be 7.
    store_rows("other-1", {entry(1, "gift"), entry(50, "gift")});
    auto s = live();
    s->live_session_key = "ana-1";
    for (int i = 8; i <= 10; ++i) s->messages.push_back(stored[static_cast<std::size_t>(i - 1)]);
    // Changes only the buffered copy of entry 10, so this is the entry that reveals which source
    // won; the buffered 8 and 9 read "stored" in both places.
    s->messages.back()["message"] = "buffered";
    s->messages.push_back(entry(11, "like", "buffered"));
    json highlight = entry(12, "message", "buffered");
    // The type stays "message"; this mark is what lets the entry pass a type filter that asks for
    // likes.
    highlight["manualHighlight"] = true;
    highlight["testTarget"] = "chat-highlight";
    s->messages.push_back(highlight);
    s->messages.push_back(entry(13, "message", "buffered"));
    s->message_seq = 13;
    // A value other than zero, so an answer that fails to carry clear_seq shows up.
    s->clear_seq = 4;
  }

  json query(const FeedQuery& q) {
    auto r = get_tiktok_messages(app, q);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    // After a failure the test goes on with an empty object, since the failure is already recorded
    // above.
    return r.value_or(json::object());
  }
};

struct ModeCase {
  std::string name;
  FeedQuery query;
  Seqs expected;
};

TEST_F(FeedQueryTest, CursorPagingAndTypeNarrowingChooseTheEntries) {
  seed_session();
  using V = std::vector<std::string>;
  // Paging counts back from the newest stored row and then returns the page in ascending order:
  // limit 3 with offset 2 skips 10 and 9 and gives 6, 7, 8. With since 5 and limit 2 the page is
  // therefore 9 and 10, not 6 and 7. Two types with limit 3 read rows 8, 9 and 10 first and then
  // drop comment 10, so a page can come back shorter than its limit.
  const std::vector<ModeCase> cases = {
      {"first poll: stored plus buffered not stored", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"cursor", {.since = 8}, {9, 10, 11, 12, 13}},
      {"cursor at latest", {.since = 13}, {}},
      {"cursor beyond latest", {.since = 99}, {}},
      {"limit 0 reads one row", {.limit = 0}, {10}},
      {"limit -3 reads one row", {.limit = -3}, {10}},
      {"limit 3", {.limit = 3}, {8, 9, 10}},
      {"limit 3 offset 2", {.limit = 3, .offset = 2}, {6, 7, 8}},
      {"offset -1 counts as 0, still paged", {.offset = -1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"offset past the rows", {.offset = 40}, {}},
      {"limit with cursor", {.since = 5, .limit = 2}, {9, 10}},
      {"eventType: stored gifts only", {.event_type = "gift"}, {1, 3, 5, 7, 9}},
      {"eventType with limit", {.event_type = "gift", .limit = 2}, {7, 9}},
      {"eventType is matched untrimmed", {.event_type = " gift "}, {}},
      {"blank eventType is no eventType", {.event_type = "  "}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"one event type: SQL filter, buffered likes and highlights merged", {.events = V{"like"}}, {2, 4, 6, 8, 11, 12}},
      {"blank pieces are dropped", {.events = V{"  ", "like", ""}}, {2, 4, 6, 8, 11, 12}},
      {"two event types: filtered after reading", {.events = V{"gift", "like"}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
      {"two event types, paged: newest rows of all types, then filtered",
       {.events = V{"gift", "like"}, .limit = 3},
       {8, 9}},
      {"eventType wins over the type set", {.events = V{"like"}, .event_type = "gift"}, {1, 3, 5, 7, 9}},
      {"empty type set", {.events = V{}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json answer = query(c.query);
    EXPECT_EQ(seqs(answer["messages"]), c.expected);
    // These fields describe the session and not the selection, so they are the same for every
    // case, even those that return no messages.
    EXPECT_EQ(answer["latestSeq"], 13);
    EXPECT_EQ(answer["clearSeq"], 4);
    // Totals count stored rows only: gifts 1, 3, 5, 7, 9, likes 2, 4, 6, 8 and comment 10. The
    // buffered 11 to 13 add nothing.
    EXPECT_EQ(answer["eventTotals"], json({{"gift", 5}, {"like", 4}, {"message", 1}}));
    EXPECT_EQ(answer["status"]["liveSessionKey"], "ana-1");
  }
}

TEST_F(FeedQueryTest, StoredCopyWinsOverTheBufferedOne) {
  seed_session();
  const json answer = query({});
  for (const auto& m : answer["messages"]) {
    const auto seq = m["seq"].get<std::int64_t>();
    // Entries 11 to 13 exist only in the buffer, so they keep its text.
    EXPECT_EQ(m["message"], seq <= 10 ? "stored" : "buffered") << seq;
  }
}

TEST_F(FeedQueryTest, LatestSeqCoversStoredRowsAheadOfTheCounter) {
  seed_session();
  live()->message_seq = 2;  // e.g. rows stored while the snapshot was taken
  // The answer is the larger of the counter and the highest stored number, here 2 and 10. It holds
  // although the cursor excludes every stored row, and the buffered entry 13 does not raise it.
  EXPECT_EQ(query({.since = 13})["latestSeq"], 10);
}

TEST_F(FeedQueryTest, PollingReadsTheNewest500StoredRowsPlusBuffered) {
  std::vector<json> stored;
  // With 620 rows and a cap of 500, the oldest row read is 620 - 500 + 1 = 121. The buffered entry
  // 621 comes on top of the cap, which makes 501.
  for (int i = 1; i <= 620; ++i) stored.push_back(entry(i, "like"));
  store_rows("big-1", stored);
  {
    auto s = live();
    s->live_session_key = "big-1";
    s->messages.push_back(entry(621, "like"));
    s->message_seq = 621;
  }
  const json polled = query({});
  ASSERT_EQ(polled["messages"].size(), 501u);
  EXPECT_EQ(polled["messages"].front()["seq"], 121);
  EXPECT_EQ(polled["messages"].back()["seq"], 621);

  // A poll that passes a limit is paged: at most 500 stored rows, nothing buffered.
  const json paged = query({.limit = 9999});
  ASSERT_EQ(paged["messages"].size(), 500u);
  EXPECT_EQ(paged["messages"].front()["seq"], 121);
  EXPECT_EQ(paged["messages"].back()["seq"], 620);
}

TEST_F(FeedQueryTest, UnreadableRowsAndRecordedEventsAreLeftOut) {
  Cipher other;
  // A key that differs from the state's, so row 2 is stored but cannot be opened later. It is
  // skipped without failing the query.
  other.key.fill(7);
  store_rows("ana-1", {entry(1, "gift"), entry(3, "gift")});
  store_rows("ana-1", {entry(2, "gift")}, &other);
  // This event goes into the same session by another road and must not appear as a feed message.
  ASSERT_TRUE(record_live_event(state->store, {{"liveSessionId", "ana-1"}, {"eventType", "gift"}}).has_value());
  live()->live_session_key = "ana-1";
  EXPECT_EQ(seqs(query({})["messages"]), (Seqs{1, 3}));
  // The same two rows through the paged road, which has to skip unreadable rows as well.
  EXPECT_EQ(seqs(query({.since = 0, .limit = 50})["messages"]), (Seqs{1, 3}));
}

TEST_F(FeedQueryTest, BlankSessionKeyReadsTheActiveDockSession) {
  store_rows("default-dock-session", {entry(1, "gift")});
  store_rows("dock-7", {entry(1, "like"), entry(2, "like")});
  // Blanks alone count as no key; with no dock session written yet, the default one is read.
  live()->live_session_key = "  ";
  EXPECT_EQ(seqs(query({})["messages"]), (Seqs{1}));
  EXPECT_EQ(query({})["eventTotals"], json({{"gift", 1}}));

  // The next query follows the new active session at once, for the messages as well as the totals.
  ASSERT_TRUE(write_active_dock_session_id(state->store, "dock-7", "").has_value());
  const json answer = query({});
  EXPECT_EQ(seqs(answer["messages"]), (Seqs{1, 2}));
  // The buffer is empty, so the 2 comes from the stored rows.
  EXPECT_EQ(answer["latestSeq"], 2);
  EXPECT_EQ(answer["eventTotals"], json({{"like", 2}}));
}

TEST_F(FeedQueryTest, FailuresAnswerTheirTexts) {
  {
    // An active dock session record that cannot be opened.
    exec("INSERT INTO kv(namespace, key, payload, updated_at) VALUES('dock', 'active_session', zeroblob(40), 0)");
    auto r = get_tiktok_messages(app, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "encryption failed");
  }
  // With a key set, the unreadable dock record is no longer consulted, so the next failure can
  // show. Each step breaks something that stays broken, which is why the order of the blocks
  // matters.
  live()->live_session_key = "ana-1";
  {
    exec("DROP TABLE live_event_totals");
    auto r = get_tiktok_messages(app, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "no such table: live_event_totals");
  }
  {
    state->store.db.mark_broken();
    auto r = get_tiktok_messages(app, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "Database lock failed.");
  }
  // Breaks the live state last, because live() above still needs its lock. The broken database no
  // longer shows, since the live state is read first.
  state->live.tiktok.mark_broken();
  for (auto r : {get_tiktok_messages(app, {}), get_tiktok_joins(app, std::nullopt),
                 get_tiktok_events_batch(state->store, state->live,
                                         [](std::string_view) { return std::optional<std::string>(); })}) {
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "TikTok state lock failed.");
  }
}

TEST_F(FeedQueryTest, JoinsAfterTheCursorInBufferOrder) {
  {
    auto s = live();
    for (int i = 1; i <= 8; ++i) s->joins.push_back({{"seq", i}, {"message", "bergabung ke live"}});
    // Its value 0 is not above the implied cursor 0, so it is missing without a cursor and appears
    // only when the cursor is -1.
    s->joins.push_back({{"seq", "9"}});  // not a number: sequence value 0
    s->join_seq = 8;
    s->clear_seq = 2;
  }
  const std::vector<std::pair<std::optional<std::int64_t>, Seqs>> cases = {
      {std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8}}, {5, {6, 7, 8}}, {8, {}}, {-1, {1, 2, 3, 4, 5, 6, 7, 8, -1}}};
  for (const auto& [since, expected] : cases) {
    auto r = get_tiktok_joins(app, since);
    ASSERT_TRUE(r.has_value());
    Seqs got;
    // Stands in for the entry whose "seq" is text, so the expected lists can name it.
    for (const auto& j : (*r)["joins"]) got.push_back(j["seq"].is_number() ? j["seq"].get<std::int64_t>() : -1);
    EXPECT_EQ(got, expected) << since.value_or(-99);
    EXPECT_EQ((*r)["latestSeq"], 8);
    EXPECT_EQ((*r)["clearSeq"], 2);
    EXPECT_TRUE((*r)["status"].is_object());
  }
}

// ---- the batch ----

class EventsBatchTest : public FeedQueryTest {
 protected:
  // Adds joins to the seeded session. They are numbered separately from the messages, so 8 and 13
  // tell the two latest numbers apart.
  void SetUp() override {
    seed_session();
    auto s = live();
    for (int i = 1; i <= 8; ++i) s->joins.push_back({{"seq", i}});
    s->join_seq = 8;
  }
  // Plays the part of the query string: a name that is not in the map is reported as absent, which
  // differs from present but empty.
  json batch(const std::map<std::string, std::string>& params) {
    auto r =
        get_tiktok_events_batch(state->store, state->live, [&](std::string_view name) -> std::optional<std::string> {
          auto it = params.find(std::string(name));
          if (it == params.end()) return std::nullopt;
          return it->second;
        });
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    return r.value_or(json::object());
  }
};

struct BatchCase {
  std::string name;
  std::map<std::string, std::string> params;
  Seqs joins, messages;
  bool status_present;
};

TEST_F(EventsBatchTest, KindsAndCursorsComeFromTheQuery) {
  const Seqs all_joins = {1, 2, 3, 4, 5, 6, 7, 8};
  const Seqs all_messages = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Where two names exist for a cursor, the first one present decides even if it cannot be read:
  // joinSince "x5" means no cursor, and joinsSince "7" is not tried. An unreadable limit counts as
  // absent, so the query stays an unpaged poll and keeps the buffered entries. Limit 2 with offset
  // 1 skips row 10 and gives 8 and 9.
  const std::vector<BatchCase> cases = {
      {"no types: both", {}, all_joins, all_messages, true},
      {"types=join", {{"types", "join"}}, all_joins, {}, true},
      {"types=messages", {{"types", "messages"}}, {}, all_messages, true},
      {"mixed case with blanks", {{"types", "JOINS, Messages"}}, all_joins, all_messages, true},
      {"no piece left: both", {{"types", " , ,"}}, all_joins, all_messages, true},
      {"unknown kinds only: neither", {{"types", "gifts"}}, {}, {}, false},
      {"joinSince", {{"joinSince", "5"}}, {6, 7, 8}, all_messages, true},
      {"joinSince before joinsSince", {{"joinSince", "5"}, {"joinsSince", "7"}}, {6, 7, 8}, all_messages, true},
      {"joinsSince alone", {{"joinsSince", "+7"}}, {8}, all_messages, true},
      {"joinSince not a number: no cursor", {{"joinSince", "x5"}, {"joinsSince", "7"}}, all_joins, all_messages, true},
      {"since applies to messages only", {{"since", "11"}}, all_joins, {12, 13}, true},
      {"messageSince before since", {{"messageSince", "12"}, {"since", "1"}}, all_joins, {13}, true},
      {"events list", {{"events", "gift , like,,"}}, all_joins, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}, true},
      {"eventType", {{"eventType", "like"}}, all_joins, {2, 4, 6, 8}, true},
      {"limit and offset", {{"limit", "2"}, {"offset", "1"}}, all_joins, {8, 9}, true},
      {"unreadable limit is absent", {{"limit", "two"}}, all_joins, all_messages, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json b = batch(c.params);
    EXPECT_EQ(b["ok"], true);
    EXPECT_EQ(seqs(b["joins"]), c.joins);
    EXPECT_EQ(seqs(b["messages"]), c.messages);
    // Whether a kind was asked for is taken from its expected list, so a case that asks for a kind
    // has to expect at least one entry of it. A case with a cursor past the end would be checked
    // against 0 instead of the real numbers.
    const bool joins_asked = !c.joins.empty();
    const bool messages_asked = !c.messages.empty();
    EXPECT_EQ(b["latestJoinSeq"], joins_asked ? 8 : 0);
    EXPECT_EQ(b["latestMessageSeq"], messages_asked ? 13 : 0);
    EXPECT_EQ(b["messageClearSeq"], messages_asked ? 4 : 0);
    // Joins and messages share one clear counter, so both fields show the seeded 4 when their kind
    // is asked for.
    EXPECT_EQ(b["joinClearSeq"], joins_asked ? 4 : 0);
    EXPECT_EQ(b["eventTotals"].empty(), !messages_asked);
    // When neither kind is asked for, the status object lacks its "status" field.
    EXPECT_EQ(b["status"].contains("status"), c.status_present);
  }
}

// The whole text has to be one optional sign followed by digits. Blanks are not trimmed, leading
// zeros do not mean octal, and a number one past the 64-bit maximum is refused instead of clamped.
TEST(QueryInteger, ReadsSignedDecimalOnly) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_query_i64(text), expected) << text;
}

}  // namespace
}  // namespace velmo
