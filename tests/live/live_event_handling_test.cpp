// Live events, made by hand, through the handling into state changes, join
// entries and numbered, emitted and stored feed entries.
#include <gtest/gtest.h>

#include <fstream>

#include "game_dock/dock_feed_store.h"
#include "live/feed_delivery.h"
#include "live/live_event_handling.h"
#include "live/song_request_hand_off.h"
#include "live/tiktok_connection.h"
#include "store/kv_store.h"
#include "tests/live/live_fixture.h"
#include "tests/support/held_database.h"

namespace velmo::testing {
namespace {

using nlohmann::json;

// The id and the avatar address are derived from the handle, so a test can predict both from the
// one name it passes.
FeedUser viewer(const std::string& handle, const std::string& nick = "") {
  FeedUser u;
  u.id_str = "id-" + handle;
  u.unique_id = handle;
  u.nickname = nick;
  u.avatar_thumb = FeedImage{{"https://img/" + handle + ".png"}};
  return u;
}

FeedImage pic(const std::string& url) { return FeedImage{{url}}; }

// Starts each test with a connected session in room-7. The generation kept in gen marks the events
// as belonging to this session; a test that connects again must store the new number, or handle()
// goes on sending events under the old one.
class LiveEvents : public LiveFixture {
 protected:
  // The connect has to come first, because it hands out the generation that the Connected event
  // must carry to be accepted.
  void SetUp() override {
    gen = begin_connect("someone");
    handle_live_road_event(app, road::Connected{"room-7"}, gen, std::nullopt);
  }
  // The increment is how many gifts this message adds to its streak. It is passed in ready-made,
  // so these tests do not depend on how streaks are counted.
  void handle(road::LiveRoadEvent e, std::optional<std::int32_t> increment = std::nullopt) {
    handle_live_road_event(app, std::move(e), gen, increment);
  }
  std::string session_key() const { return snapshot().live_session_key; }
  std::uint64_t gen = 0;
};

TEST_F(LiveEvents, FeedEntriesCarryTextsValuesAndNumbersInArrivalOrder) {
  road::GiftDetails rose{.gift_name = " Rose ", .diamond_count = 1, .gift_image = pic("https://img/rose.png")};
  // Details with an empty name and a blank icon address should end as "Gift" with the placeholder
  // picture. A gift with no details at all keeps an empty picture address instead, as the citra
  // row shows.
  road::GiftDetails bare{.gift_name = "", .diamond_count = 0, .icon = FeedImage{{" "}}};
  road::GiftDetails heart{.gift_name = "heart-me", .diamond_count = 0, .preview_image = pic("https://img/hm.png")};

  // Fourteen events go in and twelve entries come out. The gift with increment 0 and the Ignored
  // event leave no trace, not even a gap in the numbers.
  handle(road::Chat{viewer("ana", "Ana"), "  halo semua  "});
  handle(road::Gift{viewer("budi"), 5655, rose}, 1);  // streak: first message
  handle(road::Gift{viewer("budi"), 5655, rose}, 4);  // streak: repeat 5
  handle(road::Gift{viewer("budi"), 5655, rose}, 0);  // repeat of the same count: no entry
  handle(road::Gift{viewer("citra"), -3, std::nullopt}, std::nullopt);
  handle(road::Gift{std::nullopt, 7, bare}, 2);
  handle(road::Gift{viewer("dewi"), 7934, heart}, 1);
  handle(road::Like{viewer("eko"), 15});
  handle(road::Like{viewer("eko"), -2});
  handle(road::Follow{viewer("fajar")});
  handle(road::Share{viewer("gita")});
  handle(road::SubNotify{viewer("hadi"), 1, 3, -2, 4, 99});
  handle(road::SubscriptionNotify{viewer("indah"), 5});
  handle(road::Ignored{});

  struct Want {
    const char* type;
    const char* username;
    const char* message;
    json actions;  // members checked
  };
  // Shows what happens to odd values: chat text keeps its outer spaces while a gift name is
  // trimmed, a missing user becomes "viewer", a gift without an increment counts as 1, and a like
  // count of -2 is raised to 1.
  const std::vector<Want> want = {
      {"message", "ana", "  halo semua  ", {{"giftCount", 0}, {"likeCount", 0}, {"debugEvent", ""}}},
      {"gift",
       "budi",
       "mengirim Rose",
       {{"giftName", "Rose"},
        {"giftCount", 1},
        {"giftId", "5655"},
        {"giftImageUrl", "https://img/rose.png"},
        {"diamondCount", 1},
        {"absent", false}}},
      {"gift", "budi", "mengirim Rose", {{"giftCount", 4}, {"diamondCount", 1}}},
      {"gift",
       "citra",
       "mengirim Gift",
       {{"giftName", "Gift"}, {"giftCount", 1}, {"giftId", "-3"}, {"giftImageUrl", ""}, {"diamondCount", 1}}},
      {"gift",
       "viewer",
       "mengirim Gift",
       {{"giftName", "Gift"},
        {"giftCount", 2},
        {"giftId", "7"},
        {"giftImageUrl", "/img_placeholder.png"},
        {"diamondCount", 1}}},
      {"gift",
       "dewi",
       "mengirim heart-me",
       {{"giftName", "heart-me"}, {"absent", true}, {"diamondCount", 1}, {"giftImageUrl", "https://img/hm.png"}}},
      {"like", "eko", "menyukai live", {{"likeCount", 15}}},
      {"like", "eko", "menyukai live", {{"likeCount", 1}}},
      {"follow", "fajar", "mulai mengikuti live", {{"followed", true}, {"shared", false}}},
      {"share", "gita", "membagikan live", {{"shared", true}, {"followed", false}}},
      {"subNotify",
       "hadi",
       "SubNotify: subscribeType=1, subMonth=3, exhibitionType=-2, changeType=4",
       {{"debugEvent", "SubNotify"},
        {"subscribeType", 1},
        {"subMonth", 3},
        {"exhibitionType", -2},
        {"changeType", 4},
        {"upgradeCount", 99}}},
      {"subscriptionNotify",
       "indah",
       "SubscriptionNotify: exhibitionType=5",
       {{"debugEvent", "SubscriptionNotify"}, {"exhibitionType", 5}}},
  };

  const auto sent = emitted("velmo:tiktok-message");
  const auto rows = stored_rows();
  const auto s = snapshot();
  ASSERT_EQ(sent.size(), want.size());
  ASSERT_EQ(rows.size(), want.size());
  ASSERT_EQ(s.messages.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const json& e = sent[i];
    // Numbers start at 1 and follow arrival, so the entry at index i carries i + 1.
    EXPECT_EQ(e["seq"], static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(e["eventType"], want[i].type);
    EXPECT_EQ(e["username"], want[i].username);
    EXPECT_EQ(e["message"], want[i].message);
    // The manual clock is not advanced in this test, so all times equal the start value.
    EXPECT_EQ(e["receivedAt"], kStart);
    for (const auto& [key, value] : want[i].actions.items()) EXPECT_EQ(e["actions"][key], value) << key;
    // Ten members are common to all entries. A subNotify adds five (subscribeType, subMonth,
    // exhibitionType, changeType, upgradeCount) and a subscriptionNotify adds exhibitionType. The
    // size check catches members that the loop above does not name.
    EXPECT_EQ(e["actions"].size(), want[i].type == std::string("subNotify")            ? 15u
                                   : want[i].type == std::string("subscriptionNotify") ? 11u
                                                                                       : 10u);
    // The buffer, the window event and the stored row carry the same entry.
    EXPECT_EQ(s.messages[i], e);
    EXPECT_EQ(rows[i].payload, e);
    EXPECT_EQ(rows[i].seq, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(rows[i].session, s.live_session_key);
    EXPECT_EQ(rows[i].event_type, want[i].type);
    EXPECT_EQ(rows[i].username, want[i].username);
    EXPECT_EQ(rows[i].received_at, kStart);
  }
  // Keys of a written entry come sorted.
  EXPECT_EQ(sent[0].dump().substr(0, 11), R"({"actions":)");
  EXPECT_EQ(sent[0]["avatar"], "https://img/ana.png");
  EXPECT_EQ(sent[0]["displayName"], "Ana");
  // Gift rows carry their name, id, count and diamonds; likes their count.
  EXPECT_EQ(rows[2].gift_name, "Rose");
  EXPECT_EQ(rows[2].gift_id, "5655");
  EXPECT_EQ(rows[2].count, 4);
  EXPECT_EQ(rows[2].diamonds, 1);
  EXPECT_EQ(rows[6].count, 15);
  // A chat has no quantity of its own and is stored with a count of 1.
  EXPECT_EQ(rows[0].count, 1);
  // Totals count entries, not quantities. The five gift entries add up to 1+4+1+2+1 = 9 gifts but
  // give 5, and the two likes give 2 rather than 16.
  EXPECT_EQ(totals(s.live_session_key), (std::vector<std::pair<std::string, std::int64_t>>{{"follow", 1},
                                                                                           {"gift", 5},
                                                                                           {"like", 2},
                                                                                           {"message", 1},
                                                                                           {"share", 1},
                                                                                           {"subNotify", 1},
                                                                                           {"subscriptionNotify", 1}}));
  EXPECT_EQ(s.message_seq, 12);
  EXPECT_EQ(s.message_count, 12);
  EXPECT_EQ(s.last_message_at, kStart);
  EXPECT_EQ(status()["messageCount"], 12);
  // Handling the entries also stored this session as the dock's active one, which is what lets a
  // later start continue its numbering.
  EXPECT_EQ(read_active_dock_session_id(state->store).value(), s.live_session_key);
  // The entries recorded the session as the dock's, with an empty user name.
  EXPECT_EQ((*kv_get(state->store, "dock", "active_session"))->at("username"), "");
}

TEST_F(LiveEvents, JoinsAreNumberedApartBufferedAndSentButNotStored) {
  // The viewer count starts at 3 and five joins take it to 5, not 8: a join lifts the count to the
  // number of joins when it is lower, instead of adding one. The total follows in the same way.
  handle(road::RoomUserSeq{3, 2});
  for (int i = 0; i < 5; ++i) handle(road::Join{viewer("v" + std::to_string(i))});
  auto s = snapshot();
  EXPECT_EQ(s.join_seq, 5);
  EXPECT_EQ(s.join_count, 5);
  EXPECT_EQ(s.viewer_count, 5);
  EXPECT_EQ(s.total_viewer_count, 5);
  // Joins have a counter of their own, so they use up no feed numbers.
  EXPECT_EQ(s.message_seq, 0);
  const auto sent = emitted("velmo:tiktok-join");
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4]["seq"], 5);
  EXPECT_EQ(sent[4]["message"], "bergabung ke live");
  EXPECT_EQ(sent[4]["username"], "v4");
  EXPECT_EQ(sent[4].size(), 10u);
  EXPECT_EQ(s.joins.back(), sent[4]);
  EXPECT_TRUE(stored_rows().empty());
  EXPECT_TRUE(emitted("velmo:tiktok-message").empty());

  // Together with the first five this makes 301 joins, one more than the buffer holds, so number 1
  // falls out and 2 becomes the oldest. These joins carry no user and are still counted.
  for (int i = 5; i < 301; ++i) handle(road::Join{});
  s = snapshot();
  ASSERT_EQ(s.joins.size(), 300u);
  EXPECT_EQ(s.joins.front()["seq"], 2);
  EXPECT_EQ(s.joins.back()["seq"], 301);
}

TEST_F(LiveEvents, FeedBufferKeepsTheNewest500WhileRowsKeepAll) {
  // One entry more than the limit: number 1 leaves the buffer but stays in the database.
  for (int i = 0; i < 501; ++i) handle(road::Chat{std::nullopt, "c" + std::to_string(i)});
  const auto s = snapshot();
  ASSERT_EQ(s.messages.size(), 500u);
  EXPECT_EQ(s.messages.front()["seq"], 2);
  EXPECT_EQ(s.messages.back()["seq"], 501);
  EXPECT_EQ(stored_rows().size(), 501u);
}

TEST_F(LiveEvents, ViewerCountsAndConnectionEvents) {
  // A negative viewer count is shown as 0. The total does not fall: it stays at 40 when 30
  // arrives, and it rises to 55 when the current count exceeds it although the reported total is
  // 0.
  handle(road::RoomUserSeq{-5, 40});
  EXPECT_EQ(status()["viewerCount"], 0);
  EXPECT_EQ(status()["totalViewerCount"], 40);
  handle(road::RoomUserSeq{12, 30});
  EXPECT_EQ(status()["viewerCount"], 12);
  EXPECT_EQ(status()["totalViewerCount"], 40);
  handle(road::RoomUserSeq{55, 0});
  EXPECT_EQ(status()["totalViewerCount"], 55);

  EXPECT_EQ(status()["roomId"], "room-7");
  // The three values are the attempt, the highest number of attempts and the wait in seconds, in
  // the order in which the warning text shows them.
  handle(road::Reconnecting{2, 8, 4});
  auto st = status();
  EXPECT_EQ(st["status"], "connecting");
  EXPECT_EQ(st["isConnecting"], true);
  EXPECT_EQ(st["isConnected"], false);
  EXPECT_EQ(st["lastWarning"], "Koneksi TikTok terputus, mencoba ulang 2/8 dalam 4 detik.");
  // A successful reconnection shows "connected" again and clears the warning.
  handle(road::Connected{""});
  st = status();
  EXPECT_EQ(st["status"], "connected");
  EXPECT_EQ(st["isConnected"], true);
  EXPECT_EQ(st["lastWarning"], "");
  EXPECT_EQ(st["roomId"], "room-7");  // an empty room id leaves it

  // The end of the live closes the session but keeps the room id, unlike a Disconnected event,
  // which empties it.
  handle(road::LiveEnded{});
  st = status();
  EXPECT_EQ(st["status"], "disconnected");
  EXPECT_EQ(st["lastWarning"], "Live TikTok sudah berakhir.");
  EXPECT_EQ(st["roomId"], "room-7");
  // After the end of the live nothing is added.
  handle(road::Chat{std::nullopt, "late"});
  handle(road::Join{});
  handle(road::RoomUserSeq{99, 99});
  EXPECT_EQ(status()["messageCount"], 0);
  EXPECT_EQ(status()["joinCount"], 0);
  // Still 55 from the last accepted count. The 99 carried the same generation but arrived after
  // the session had closed.
  EXPECT_EQ(status()["viewerCount"], 55);
}

TEST_F(LiveEvents, DisconnectedEventEmptiesRoomAndExplainsAReason) {
  // Leaves a warning behind, so that the next step can show that a disconnect without a reason
  // keeps it.
  handle(road::Reconnecting{1, 8, 2});
  handle(road::Disconnected{std::nullopt});
  auto st = status();
  EXPECT_EQ(st["status"], "disconnected");
  EXPECT_EQ(st["roomId"], "");
  EXPECT_EQ(st["lastWarning"], "Koneksi TikTok terputus, mencoba ulang 1/8 dalam 2 detik.");
  EXPECT_FALSE(snapshot().active);

  // The Disconnected event made the session inactive, so a new connect and its generation are
  // needed before further events are accepted.
  gen = begin_connect("someone");
  handle(road::Connected{"r2"});
  // The reason is recognised as a WebSocket failure. The explanation is put in front and the raw
  // text follows as technical detail.
  handle(road::Disconnected{"websocket: closed by peer"});
  EXPECT_EQ(status()["lastWarning"],
            "Koneksi WebSocket ke TikTok gagal atau ditutup paksa. Biasanya jaringan/firewall memblokir koneksi "
            "wss://, atau TikTok mengubah protokol live mereka. Detail teknis: websocket: closed by peer");
}

// Checking the generation when an event is taken is not enough, because a disconnect and a new
// connect can slip in before it gets its number. The check has to hold again at the moment of
// numbering, or old entries would use up numbers of the new session.
TEST_F(LiveEvents, AnEventTakenBeforeADisconnectIsNeverNumberedIntoTheNextConnection) {
  // The task took the event while its generation was current...
  ASSERT_TRUE(is_tiktok_generation_active(app, gen));
  // ...then the user disconnected and connected again before it was numbered.
  ASSERT_TRUE(disconnect_tiktok(app).has_value());
  // Kept apart from gen on purpose: handle() goes on using the old generation, which is what makes
  // the next three events stale.
  const auto newer = begin_connect("someone");
  handle(road::Chat{std::nullopt, "from the old connection"});
  handle(road::Join{});
  handle(road::Like{std::nullopt, 3});
  // The state now belongs to the newer connection, so zero here shows that the stale events did
  // not touch its counters.
  EXPECT_EQ(snapshot().message_seq, 0);
  EXPECT_EQ(snapshot().join_seq, 0);
  EXPECT_TRUE(emitted("velmo:tiktok-message").empty());
  EXPECT_TRUE(emitted("velmo:tiktok-join").empty());
  EXPECT_TRUE(stored_rows().empty());
  // The newer connection numbers its own entries from 1.
  handle_live_road_event(app, road::Chat{std::nullopt, "new"}, newer, std::nullopt);
  EXPECT_EQ(emitted("velmo:tiktok-message").at(0)["seq"], 1);
}

TEST_F(LiveEvents, FailingHandOffsDoNotStopTheWindowsOrTheBuffer) {
  int offered = 0;
  // Adds up the sequence numbers it is offered. Entries 1 and 2 give 3, a sum that shows both
  // arrived.
  app.manage(std::make_shared<SongRequestHandOff>(
      SongRequestHandOff{[&](platform::App&, const json& entry) { offered += entry["seq"].get<int>(); }}));
  // Only the next send of this event fails. The first entry is therefore missing from the journal,
  // and the single one found later is the second.
  app.journal().fail_next("emit", "velmo:tiktok-message", "window gone");
  handle(road::Chat{std::nullopt, "one"});
  // From here on the database lock cannot be taken, so storing the second entry fails while
  // numbering, buffering and sending go on.
  state->store.db.mark_broken();
  handle(road::Chat{std::nullopt, "two"});
  EXPECT_EQ(emitted("velmo:tiktok-message").size(), 1u);
  EXPECT_EQ(snapshot().messages.size(), 2u);
  EXPECT_EQ(offered, 3);  // both entries were offered to song requests
}

TEST_F(LiveEvents, EntriesThatCannotBeStoredAreLoggedAndCountedInTheWarning) {
  // The number of failed entries is put in front of this text, so the same tail serves for 1 and
  // for 2.
  const std::string warning = " entri live gagal disimpan ke database lokal. Detail teknis: database is locked";
  {
    // Holds the database for the length of this block, so that both writes fail as locked. Leaving
    // the block releases it and lets the third entry through.
    HeldDatabase held(state->store, dir.path / "velmo.db");
    handle(road::Chat{viewer("ana"), "one"});
    EXPECT_EQ(status()["lastWarning"], "1" + warning);
    handle(road::Chat{viewer("ana"), "two"});
    EXPECT_EQ(status()["lastWarning"], "2" + warning);
  }
  handle(road::Chat{viewer("ana"), "three"});
  // A later success neither clears the warning nor lowers its count; the two lost entries stay
  // reported.
  EXPECT_EQ(status()["lastWarning"], "2" + warning);
  // The entries were still numbered, buffered and sent; only the third is stored.
  EXPECT_EQ(snapshot().messages.size(), 3u);
  EXPECT_EQ(emitted("velmo:tiktok-message").size(), 3u);
  const auto rows = stored_rows();
  ASSERT_EQ(rows.size(), 1u);
  // The failed entries keep their numbers, so the first stored row has number 3 and the gap in the
  // database shows what was lost.
  EXPECT_EQ(rows[0].seq, 3);

  std::ifstream in(dir.path / "overlay-server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search begins after the start of the log line and includes the line break, which pins the
  // end of the line but leaves what stands before it open.
  EXPECT_NE(log.find(" live feed entry 1 not stored: database is locked\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" live feed entry 2 not stored: database is locked\n"), std::string::npos) << log;

  // A new live session counts afresh.
  begin_connect("someone");
  // Beginning a connect resets both the warning and the failure counter, so old losses are not
  // charged to the new session.
  EXPECT_EQ(status()["lastWarning"], "");
  EXPECT_EQ(snapshot().failed_stores, 0);
}

TEST_F(LiveEvents, BrokenStateLockDropsEntriesAndChangesNothing) {
  // With the lock broken the generation cannot be confirmed, and an unconfirmed event is dropped
  // even though gen was current a moment ago.
  state->live.tiktok.mark_broken();
  handle(road::Chat{std::nullopt, "x"});
  handle(road::Join{});
  handle(road::Connected{"r"});
  EXPECT_TRUE(app.journal().events().empty());
  EXPECT_TRUE(stored_rows().empty());
  // A broken state counts as not active, so a task that asks this question gets a clear no instead
  // of an error.
  EXPECT_FALSE(is_tiktok_generation_active(app, gen));
}

// A live session that has no key of its own continues the dock session.
class DockContinuation : public LiveFixture {
 protected:
  // Marks the live session active for `generation` with a blank key, as a
  // restart leaves it before any connect.
  void open_blank_session(std::uint64_t generation) {
    // The key is two spaces rather than empty, so the tests also require that a key of blanks
    // counts as none.
    auto lock = state->live.tiktok.lock_unless_broken();
    (*lock)->active = true;
    (*lock)->generation = generation;
    (*lock)->live_session_key = "  ";
  }
};

TEST_F(DockContinuation, NumberingContinuesAfterTheStoredRowsAcrossARestart) {
  // Session dock-A is the active one and holds rows 1 to 40. The row numbered 90 belongs to dock-B
  // and must not influence the numbering.
  ASSERT_TRUE(write_active_dock_session_id(state->store, "dock-A", "").has_value());
  for (std::int64_t seq = 1; seq <= 40; ++seq)
    ASSERT_TRUE(persist_dock_live_event(state->store, "dock-A", seq, "message", json{{"seq", seq}}).has_value());
  ASSERT_TRUE(persist_dock_live_event(state->store, "dock-B", 90, "message", json{{"seq", 90}}).has_value());

  // The program restarts: a new state over the same folder and key.
  auto db = init_db(dir.path / "velmo.db");
  ASSERT_TRUE(db.has_value());
  // The old cipher is handed on, because the rows written before the restart can be opened again
  // only with the same key. The live state itself starts from its defaults and knows nothing of
  // the earlier numbers.
  state = std::make_shared<DesktopState>(std::move(*db), dir.path, state->store.cipher,
                                         TikTokNativeState::make_default(kStart), YouTubeNativeState{});
  // Replaces the state that the application hands out; without this the handling would go on with
  // the one from before the restart.
  register_desktop_state(app, state);
  // The generation set here has to equal the one passed to the push below, or the entry would be
  // dropped.
  open_blank_session(3);

  push_tiktok_message_value(app, 3, "message", nullptr, "after restart", empty_tiktok_actions());
  const auto rows = stored_rows();
  // Forty rows of dock-A, one of dock-B and the new one.
  ASSERT_EQ(rows.size(), 42u);
  EXPECT_EQ(rows.back().session, "dock-A");
  // Continues from the highest number of dock-A: 40 + 1 = 41, and not 91.
  EXPECT_EQ(rows.back().seq, 41);
  EXPECT_EQ(rows.back().payload["seq"], 41);
  EXPECT_EQ(snapshot().live_session_key, "dock-A");
  // The message count follows the continued numbering, so it shows 41 although this state has
  // handled a single entry.
  EXPECT_EQ(status()["messageCount"], 41);
}

TEST_F(DockContinuation, UnreadableActiveSessionFallsBackToATimedSessionId) {
  {
    // The inner block gives the database lock back before the push, which has to store its own
    // row.
    auto db = state->store.db.lock(kDbLockFailed);
    // Two bytes in place of a sealed payload: the row exists but cannot be opened, which is a
    // different case from having no active session at all.
    ASSERT_TRUE(exec_sql((*db)->get(),
                         "INSERT INTO kv(namespace, key, payload, updated_at) VALUES('dock', 'active_session', "
                         "x'0102', 0)")
                    .has_value());
  }
  open_blank_session(1);
  push_tiktok_message_value(app, 1, "like", nullptr, "menyukai live", empty_tiktok_actions());
  // The replacement id is built from the current time, which the manual clock fixes at the start
  // value.
  const std::string want = "dock-session-" + std::to_string(kStart);
  EXPECT_EQ(snapshot().live_session_key, want);
  const auto rows = stored_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].session, want);
  // No rows exist under the new id, so the numbering begins at 1.
  EXPECT_EQ(rows[0].seq, 1);
}

TEST_F(DockContinuation, NothingIsNumberedBeforeAConnect) {
  // Generation 0 is what a state without a connect would suggest, yet the entry is still refused
  // because no session is active.
  push_tiktok_message_value(app, 0, "message", nullptr, "x", empty_tiktok_actions());
  EXPECT_TRUE(app.journal().events().empty());
  EXPECT_TRUE(stored_rows().empty());
  EXPECT_EQ(snapshot().message_seq, 0);
}

}  // namespace
}  // namespace velmo::testing
