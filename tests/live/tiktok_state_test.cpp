// The connection record, its status object, connect and disconnect, and the
// generation rules that retire an older live session task.
#include <gtest/gtest.h>

#include "game_dock/dock_feed_store.h"
#include "live/live_event_handling.h"
#include "live/tiktok_connection.h"
#include "store/kv_store.h"
#include "tests/live/live_fixture.h"

namespace velmo::testing {
namespace {

using nlohmann::json;

using TikTokState = LiveFixture;

// Drives one shared connection record through connecting, live events, attaching, closing and
// disconnecting, then reads it back with snapshot() and status(). Connecting with a usable name
// raises the generation and returns the new number, which the session task hands back with its
// later calls. Disconnecting raises the number too, so a late call carrying an older one no longer
// matches and must leave the record alone. The record also owns the running connection, so
// retiring a session has to release it. The tests check the status JSON, the dock's stored session
// and the emitted messages as well, because a stale task could leak into those.
TEST_F(TikTokState, DefaultStatusInSortedKeyOrder) {
  const json status = TikTokNativeState::make_default(77).status_value();
  EXPECT_EQ(status.dump(),
            R"({"isConnected":false,"isConnecting":false,"joinCount":0,"lastError":"","lastMessageAt":0,)"
            R"("lastWarning":"","liveSessionKey":"","messageCount":0,"roomId":"","status":"disconnected",)"
            R"("totalViewerCount":0,"updatedAt":77,"username":"","viewerCount":0})");
  // A fresh record starts at 0, which is why the first real connect in these tests gets generation
  // 1.
  EXPECT_EQ(TikTokNativeState::make_default(0).generation, 0u);
}

TEST_F(TikTokState, BrokenLockFailsStatusConnectAndDisconnectForGood) {
  state->live.tiktok.mark_broken();
  // The second round shows that a failed call does not repair the lock: the same error comes back
  // from all three calls.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(get_tiktok_status(app).error().display(), "TikTok state lock failed.");
    EXPECT_EQ(disconnect_tiktok(app).error().display(), "TikTok state lock failed.");
    EXPECT_EQ(begin_tiktok_connect(app, "someone").error().display(), "TikTok state lock failed.");
  }
  // An empty name is answered with the status of a fresh record instead.
  auto empty = begin_tiktok_connect(app, " @ ");
  // This call still returns a value although the lock is broken, so a blank name must be answered
  // without depending on the shared record.
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->answer["ok"], false);
  EXPECT_EQ(empty->answer["status"]["status"], "disconnected");
  // The check has no error to return, so a broken lock reads as "not active", even for 0, the
  // generation of a fresh record.
  EXPECT_FALSE(is_tiktok_generation_active(app, 0));
}

TEST_F(TikTokState, EmptyNameIsAnsweredAndChangesNothing) {
  // Each of these leaves no name once spaces, the at sign and the profile address are taken away.
  for (const char* typed : {"", "   ", "@", "https://www.tiktok.com/@"}) {
    SCOPED_TRACE(typed);
    auto start = begin_tiktok_connect(app, typed);
    ASSERT_TRUE(start.has_value());
    // No generation means there is no session for a caller to start a task for.
    EXPECT_FALSE(start->generation.has_value());
    EXPECT_EQ(start->answer, (json{{"ok", false}, {"error", "TikTok username wajib diisi."}, {"status", status()}}));
    // An unchanged generation matters here: raising it on a blank name would retire a session that
    // is still running.
    EXPECT_EQ(snapshot().generation, 0u);
  }
  EXPECT_EQ(kv_get(state->store, "dock", "active_session").value(), std::nullopt);
}

TEST_F(TikTokState, ConnectOpensANewGenerationAndRecordsTheDockSession) {
  // Leftovers of an earlier session are cleared, the clear counter is kept.
  {
    // The guard lives only inside this block. begin_tiktok_connect needs the same lock, so it has
    // to be released before that call.
    auto lock = state->live.tiktok.lock_unless_broken();
    auto& s = **lock;
    s.room_id = "old-room";
    s.last_error = "x";
    s.last_warning = "y";
    s.messages.push_back(json{{"seq", 1}});
    s.joins.push_back(json{{"seq", 1}});
    s.message_seq = s.message_count = 9;
    s.join_seq = s.join_count = 4;
    s.viewer_count = s.total_viewer_count = 12;
    s.last_message_at = 5;
    s.clear_seq = 3;
  }
  // The typed text is reduced to the bare name: outer spaces, the leading at sign and the "/live"
  // tail all go, leaving "someone".
  auto start = begin_tiktok_connect(app, "  @someone/live ");
  ASSERT_TRUE(start.has_value());
  ASSERT_EQ(start->generation, 1u);
  const std::string key = "someone-" + std::to_string(kStart);
  EXPECT_EQ(start->answer["ok"], true);
  EXPECT_EQ(start->answer["username"], "someone");
  // Keys are dumped in sorted order, so these twelve characters also prove that no key sorting
  // before "ok", such as "error", is in a successful answer.
  EXPECT_EQ(start->answer.dump().substr(0, 12), R"({"ok":true,")");
  const json& st = start->answer["status"];
  EXPECT_EQ(st["status"], "connecting");
  EXPECT_EQ(st["isConnecting"], true);
  EXPECT_EQ(st["isConnected"], false);
  EXPECT_EQ(st["liveSessionKey"], key);
  EXPECT_EQ(st["roomId"], "");
  EXPECT_EQ(st["lastError"], "");
  EXPECT_EQ(st["lastWarning"], "");
  for (const char* counter : {"messageCount", "joinCount", "viewerCount", "totalViewerCount", "lastMessageAt"})
    EXPECT_EQ(st[counter], 0) << counter;
  const auto s = snapshot();
  EXPECT_TRUE(s.active);
  EXPECT_TRUE(s.messages.empty());
  EXPECT_TRUE(s.joins.empty());
  EXPECT_EQ(s.message_seq, 0);
  EXPECT_EQ(s.join_seq, 0);
  // The two sequence counters restart at 0, but clear_seq keeps the 3 set above, so resetting the
  // whole record to its defaults would fail here.
  EXPECT_EQ(s.clear_seq, 3);
  // The dock store must name the same key as the status, so that both refer to one session.
  EXPECT_EQ(read_active_dock_session_id(state->store).value(), key);
  EXPECT_EQ((*kv_get(state->store, "dock", "active_session"))->at("username"), "someone");
  EXPECT_TRUE(is_tiktok_generation_active(app, 1));
}

TEST_F(TikTokState, DisconnectKeepsTheFeedAndRetiresTheTask) {
  const auto gen = begin_connect();
  handle_live_road_event(app, road::Connected{"room-1"}, gen, std::nullopt);
  handle_live_road_event(app, road::Chat{std::nullopt, "halo"}, gen, std::nullopt);
  auto answer = disconnect_tiktok(app);
  ASSERT_TRUE(answer.has_value());
  // Disconnecting resets the status and the room but keeps the count, the name and the session
  // key, so the finished session can still be shown.
  EXPECT_EQ((*answer)["status"], "disconnected");
  EXPECT_EQ((*answer)["roomId"], "");
  EXPECT_EQ((*answer)["messageCount"], 1);
  EXPECT_EQ((*answer)["username"], "someone");
  EXPECT_NE((*answer)["liveSessionKey"], "");
  const auto s = snapshot();
  EXPECT_EQ(s.generation, gen + 1);
  EXPECT_FALSE(s.active);
  EXPECT_EQ(s.messages.size(), 1u);
  EXPECT_FALSE(is_tiktok_generation_active(app, gen));
  // Disconnecting again, with nothing connected, still raises the generation.
  ASSERT_TRUE(disconnect_tiktok(app).has_value());
  EXPECT_EQ(snapshot().generation, gen + 2);
}

TEST_F(TikTokState, StreamClosedTextsAndOnlyForTheOwnGeneration) {
  struct Case {
    bool connected_before;
    std::optional<std::string> reason;
    std::string warning;
  };
  // A given reason decides the text even when the flag is true, as in the last row. Without a
  // reason, connected_before picks between the first two texts.
  const std::vector<Case> cases = {
      {true, std::nullopt, "Koneksi TikTok terputus atau live sudah berakhir."},
      {false, std::nullopt,
       "Stream TikTok ditutup sebelum terhubung. Biasanya username tidak sedang live, live dibatasi, atau TikTok "
       "menolak koneksi sementara."},
      {true, "host not online: gone", "Akun TikTok ditemukan, tapi live stream sedang offline."},
  };
  for (const auto& c : cases) {
    const auto gen = begin_connect();
    // The record is connected in all the cases, including the one whose flag is false, so the
    // warning follows the argument and not the record's own status.
    handle_live_road_event(app, road::Connected{"r"}, gen, std::nullopt);
    set_tiktok_stream_closed(app, gen - 1, c.connected_before, c.reason);  // stale: nothing changes
    EXPECT_EQ(status()["status"], "connected");
    set_tiktok_stream_closed(app, gen, c.connected_before, c.reason);
    const auto st = status();
    EXPECT_EQ(st["status"], "disconnected");
    EXPECT_EQ(st["roomId"], "");
    EXPECT_EQ(st["isConnected"], false);
    EXPECT_EQ(st["lastWarning"], c.warning);
    EXPECT_FALSE(snapshot().active);
  }
}

TEST_F(TikTokState, FailedConnectShowsTheExplanationForTheCurrentGenerationOnly) {
  const auto first = begin_connect("first");
  const auto second = begin_connect("second");
  // By now the second connect has replaced the first, so this late failure must not overwrite the
  // attempt in progress.
  set_tiktok_connect_failed(app, first, "host not online: no active room");
  EXPECT_EQ(status()["status"], "connecting");
  EXPECT_EQ(status()["lastError"], "");
  set_tiktok_connect_failed(app, second, "user not found: second");
  const auto st = status();
  EXPECT_EQ(st["status"], "error");
  // The raw error text is translated into an explanation for the user, and the name after the
  // colon is dropped.
  EXPECT_EQ(st["lastError"], "Room TikTok Live tidak ditemukan. Pastikan username benar dan akun sedang live.");
  EXPECT_EQ(st["lastWarning"], "");
  EXPECT_EQ(st["isConnecting"], false);
  EXPECT_FALSE(snapshot().active);
}

// A connection stand-in that counts how often it was stopped.
std::shared_ptr<void> counting_connection(int& stops) {
  // The deleter runs when the last reference goes. Callers pass a temporary, so the count rises as
  // soon as the record lets go; stops is held by reference and must outlive the pointer.
  return std::shared_ptr<void>(new int(0), [&stops](void* p) {
    ++stops;
    delete static_cast<int*>(p);
  });
}

TEST_F(TikTokState, DisconnectAndNewConnectStopTheRunningConnectionAtOnce) {
  int stops = 0;
  const auto gen = begin_connect();
  EXPECT_TRUE(attach_live_connection(app, gen, counting_connection(stops)));
  EXPECT_EQ(stops, 0);
  ASSERT_TRUE(disconnect_tiktok(app).has_value());
  EXPECT_EQ(stops, 1);

  const auto gen2 = begin_connect();
  EXPECT_TRUE(attach_live_connection(app, gen2, counting_connection(stops)));
  const auto gen3 = begin_connect();
  // Starting the third session releases the second one's connection inside the call, without
  // waiting for the old task to notice.
  EXPECT_EQ(stops, 2);
  // A task that finishes its connect after being retired cannot attach.
  EXPECT_FALSE(attach_live_connection(app, gen2, counting_connection(stops)));
  // A refused connection is not kept anywhere, so it is already stopped when the call returns.
  EXPECT_EQ(stops, 3);
  EXPECT_TRUE(attach_live_connection(app, gen3, counting_connection(stops)));
  set_tiktok_stream_closed(app, gen3, true, std::nullopt);
  // A stream that closes by itself releases its connection as well, just like a disconnect.
  EXPECT_EQ(stops, 4);
}

TEST_F(TikTokState, ConnectingTwiceLeavesOnlyTheLaterTaskCurrent) {
  const auto first = begin_connect("first");
  const auto second = begin_connect("second");
  EXPECT_EQ(second, first + 1);
  EXPECT_FALSE(is_tiktok_generation_active(app, first));
  EXPECT_TRUE(is_tiktok_generation_active(app, second));
  // Events of the first task change nothing any more.
  handle_live_road_event(app, road::Connected{"old-room"}, first, std::nullopt);
  handle_live_road_event(app, road::Chat{std::nullopt, "old"}, first, std::nullopt);
  handle_live_road_event(app, road::Join{}, first, std::nullopt);
  // If the generation were not compared, this event of the first task could end the second
  // session.
  handle_live_road_event(app, road::LiveEnded{}, first, std::nullopt);
  const auto st = status();
  EXPECT_EQ(st["status"], "connecting");
  EXPECT_EQ(st["username"], "second");
  EXPECT_EQ(st["messageCount"], 0);
  EXPECT_EQ(st["joinCount"], 0);
  // Stale chat must be dropped before it is emitted or stored; checking the counters alone would
  // not show that.
  EXPECT_TRUE(emitted("velmo:tiktok-message").empty());
  EXPECT_TRUE(stored_rows().empty());
}

}  // namespace
}  // namespace velmo::testing
