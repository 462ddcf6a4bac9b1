// The whole live road against the live service stand-ins: connect, events
// from pushed batches into feed and join entries, retries and reconnection,
// a room that is not live, the client giving up, and disconnecting.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "live/live_session_task.h"
#include "live/tiktok_connection.h"
#include "tests/fakes/live/pb.h"
#include "tests/fakes/live/push_frames.h"
#include "tests/live/live_fixture.h"
#include "tests/live_client/live_fixture.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fk = velmo::fakes;

// A gate that holds a stand-in's handler until the test opens it.
class Gate {
 public:
  // Closing affects later callers of pass(); one that is already through is not called back.
  void close() {
    std::lock_guard lk(m_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lk(m_);
      open_ = true;
    }
    // The flag is set under the lock and the waiters are woken after it is released, so a woken
    // thread does not run straight into a held lock.
    cv_.notify_all();
  }
  void pass() {
    std::unique_lock lk(m_);
    cv_.wait_for(lk, 20s, [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = true;
};

// Puts two people into one message: the sender in field 2 and the user in field 11. The test
// expects the entry to carry the user's name. The numbers 2, 6, 1, 3 and 12 all differ, so a
// mixed-up field would show in the text or in the actions.
fk::BatchMessage sub_notify(const fk::pb::Writer& user, const fk::pb::Writer& sender) {
  fk::pb::Writer w;
  w.message(2, sender).varint(3, 2).varint(4, 6).varint(5, 1).varint(9, 3).varint(10, 12).message(11, user);
  return {"WebcastSubNotifyMessage", w.str()};
}

fk::BatchMessage subscription_notify(const fk::pb::Writer& user) {
  fk::pb::Writer w;
  w.message(2, user).varint(3, 4);
  return {"WebcastSubscriptionNotifyMessage", w.str()};
}

// Runs the real connection task against two local servers: one answers the room lookup and the
// cookie page, the other accepts the push connection. Work happens on other threads, so tests wait
// for a state with eventually() instead of reading it once.
class LiveSession : public LiveFixture {
 protected:
  LiveSession() {
    // Shortens what the client takes as one second of retry delay. The warning still speaks of 2
    // seconds, while the test waits about 2 ms.
    settings.retry_second = 1ms;
    web.set_handler([this](const fk::WebRequest& r) {
      if (r.target.starts_with("/api-live/user/room")) {
        std::lock_guard lk(lookup_m);
        return fk::WebResponse{200, {}, lookup_body};
      }
      // Pages are counted from 1, so the default of 0 for the held page matches none and the gate
      // is not consulted.
      if (++cookie_pages == hold_cookie_page) cookie_gate.pass();
      return fk::WebResponse{200, {{"Set-Cookie", "ttwid=cookie; Path=/"}}, ""};
    });
  }
  // The override has to be registered before the first connect, so that the client talks to the
  // local servers.
  void SetUp() override { app.manage(std::make_shared<LiveServiceOverride>(LiveServiceOverride{settings})); }
  void TearDown() override {
    cookie_gate.open();
    (void)disconnect_tiktok(app);
    EXPECT_TRUE(eventually([] { return live_session_tasks_running() == 0; }));
  }

  // Waits (at most 20 s) until `pred` holds.
  static bool eventually(const std::function<bool()>& pred) {
    // Uses the steady clock, so a change of the system time can neither cut the wait short nor
    // stretch it.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  bool status_is(const std::string& want) {
    return eventually([&] { return status()["status"] == want; });
  }

  fk::FakeWebFront web{live_test::test_ca()};
  fk::FakePushServer push{live_test::test_ca()};
  // Needs the ports of both servers, so it has to be declared after them: members are initialised
  // in the order of declaration.
  harbex_live::LiveServiceSettings settings = live_test::settings_for(web.port(), push.port());
  std::mutex lookup_m;
  std::string lookup_body = R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})";
  std::atomic<int> cookie_pages{0};
  std::atomic<int> hold_cookie_page{0};
  Gate cookie_gate;
};

TEST_F(LiveSession, PushedMessagesBecomeNumberedEntriesAndTheServiceClosingIsRetried) {
  const auto ana = fk::user(101, "ana", "Ana", "https://img.test/ana.png");
  const auto budi = fk::user(102, "budi", "Budi");
  const auto citra = fk::user(103, "citra", "Citra");
  const auto sender = fk::user(104, "sender", "Sender");
  // The script waits for two frames from the client before it pushes anything. Rose arrives with
  // running counts 1, 3 and 3, which become increments of 1, 2 and none. Doughnut arrives with
  // zeros, so its count is raised to 1 and its value of 30 comes from the coin list.
  push.add(fk::PushScript{false,
                          0,
                          {},
                          {fk::PushStep::await_frames(2),
                           fk::PushStep::binary(fk::msg_frame({
                               fk::chat(ana, "halo kak"),
                               fk::gift(budi, 5655, "Rose", 1, 1, 1, false, 9),
                               fk::gift(budi, 5655, "Rose", 1, 1, 3, false, 9),
                               fk::gift(budi, 5655, "Rose", 1, 1, 3, true, 9),  // repeats the count: no entry
                               fk::gift(citra, 5879, "Doughnut", 0, 0, 0, false, 10),
                               fk::like(ana, 15),
                               fk::member(citra, 1),
                               fk::room_user_seq(40, 55),
                           })),
                           fk::PushStep::binary(fk::msg_frame({
                               fk::social(budi, 1),
                               fk::social(citra, 3),
                               sub_notify(ana, sender),
                               subscription_notify(budi),
                           })),
                           fk::PushStep::close()}});
  // The second connection is accepted and left open, so the state after the reconnection stays
  // still for the checks.
  push.add(fk::PushScript{false, 0, {}, {fk::PushStep::hold()}});
  // Page 1 belongs to the first connect and page 2 to the reconnection. Without the hold, the
  // short retry delay could replace the warning before the test has read it.
  hold_cookie_page = 2;  // the reconnection waits in its cookie fetch until the test has looked
  cookie_gate.close();

  // The leading @ is dropped from the name, both in the answer and in the lookup request.
  auto answer = connect_tiktok(app, "@someone");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ((*answer)["ok"], true);
  EXPECT_EQ((*answer)["username"], "someone");
  EXPECT_EQ((*answer)["status"]["status"], "connecting");
  EXPECT_EQ((*answer)["status"]["isConnecting"], true);

  // The service closed the connection: the retry warning shows.
  ASSERT_TRUE(status_is("connecting") && eventually([&] { return status()["lastWarning"] != ""; }));
  // The status "connecting" also holds before the first connection, so the wait above asks for a
  // warning as well. From here the reconnection is stuck at the gate and the values cannot move
  // on.
  auto st = status();
  EXPECT_EQ(st["lastWarning"], "Koneksi TikTok terputus, mencoba ulang 1/8 dalam 2 detik.");
  EXPECT_EQ(st["isConnected"], false);
  EXPECT_EQ(st["roomId"], "7301");
  // One chat, three gifts, one like, a follow, a share and two subscription notices make nine. The
  // repeated gift, the member and the viewer count add nothing here.
  EXPECT_EQ(st["messageCount"], 9);
  EXPECT_EQ(st["joinCount"], 1);
  EXPECT_EQ(st["viewerCount"], 40);
  EXPECT_EQ(st["totalViewerCount"], 55);

  // The reconnection: "connected" again, the warning gone.
  cookie_gate.open();
  // Waits for the status rather than for the second push connection, since the server may see the
  // connection before the Connected event has been handled.
  ASSERT_TRUE(eventually([&] { return status()["status"] == "connected"; }));
  st = status();
  EXPECT_EQ(st["lastWarning"], "");
  EXPECT_EQ(st["isConnected"], true);
  EXPECT_EQ(st["roomId"], "7301");
  // The first web request is the room lookup. The & after the name makes sure that nothing else
  // follows it in the parameter.
  EXPECT_TRUE(web.requests().at(0).target.find("uniqueId=someone&") != std::string::npos);

  struct Want {
    const char* type;
    const char* username;
    const char* message;
    json actions;
  };
  const std::vector<Want> want = {
      {"message", "ana", "halo kak", {{"giftCount", 0}}},
      {"gift",
       "budi",
       "mengirim Rose",
       {{"giftName", "Rose"}, {"giftCount", 1}, {"giftId", "5655"}, {"diamondCount", 1}}},
      {"gift", "budi", "mengirim Rose", {{"giftCount", 2}, {"diamondCount", 1}}},
      {"gift",
       "citra",
       "mengirim Doughnut",
       {{"giftName", "Doughnut"},
        {"giftCount", 1},
        {"giftId", "5879"},
        {"diamondCount", 30},
        {"giftImageUrl", "/img_placeholder.png"}}},
      {"like", "ana", "menyukai live", {{"likeCount", 15}}},
      {"follow", "budi", "mulai mengikuti live", {{"followed", true}}},
      {"share", "citra", "membagikan live", {{"shared", true}}},
      {"subNotify",
       "ana",
       "SubNotify: subscribeType=1, subMonth=6, exhibitionType=2, changeType=3",
       {{"debugEvent", "SubNotify"}, {"upgradeCount", 12}}},
      {"subscriptionNotify",
       "budi",
       "SubscriptionNotify: exhibitionType=4",
       {{"debugEvent", "SubscriptionNotify"}, {"exhibitionType", 4}}},
  };
  const auto sent = emitted("velmo:tiktok-message");
  const auto rows = stored_rows();
  ASSERT_EQ(sent.size(), want.size());
  ASSERT_EQ(rows.size(), want.size());
  const std::string key = snapshot().live_session_key;
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i]["seq"], static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(sent[i]["eventType"], want[i].type);
    EXPECT_EQ(sent[i]["username"], want[i].username);
    EXPECT_EQ(sent[i]["message"], want[i].message);
    for (const auto& [k, v] : want[i].actions.items()) EXPECT_EQ(sent[i]["actions"][k], v) << k;
    // The stored payload must equal the sent entry member for member, so a window that reloads
    // from the database sees what it was sent live.
    EXPECT_EQ(rows[i].payload, sent[i]);
    EXPECT_EQ(rows[i].session, key);
    EXPECT_EQ(rows[i].seq, static_cast<std::int64_t>(i + 1));
  }
  EXPECT_EQ(sent[0]["avatar"], "https://img.test/ana.png");
  EXPECT_EQ(sent[0]["displayName"], "Ana");
  EXPECT_EQ(sent[0]["id"], "101");
  // The second Rose message counts 2, the step from 1 to 3, and not the running 3.
  EXPECT_EQ(rows[2].count, 2);
  EXPECT_EQ(rows[3].diamonds, 30);
  // Counts entries per type: three gift entries, although together they stand for 1+2+1 = 4 gifts.
  EXPECT_EQ(totals(key), (std::vector<std::pair<std::string, std::int64_t>>{{"follow", 1},
                                                                            {"gift", 3},
                                                                            {"like", 1},
                                                                            {"message", 1},
                                                                            {"share", 1},
                                                                            {"subNotify", 1},
                                                                            {"subscriptionNotify", 1}}));
  const auto joins = emitted("velmo:tiktok-join");
  // The member message becomes a join with its own number 1 and does not appear among the feed
  // entries.
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0]["seq"], 1);
  EXPECT_EQ(joins[0]["username"], "citra");
  EXPECT_EQ(joins[0]["message"], "bergabung ke live");

  // Disconnecting ends the task and closes the connection at once.
  auto after = disconnect_tiktok(app);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ((*after)["status"], "disconnected");
  EXPECT_TRUE(eventually([] { return live_session_tasks_running() == 0; }));
  // Two connections in all: the one that the service closed and the reconnection, which must now
  // have ended as well.
  EXPECT_TRUE(push.wait_until([](const auto& c) { return c.size() == 2 && c[1].ended; }));
  EXPECT_EQ(status()["status"], "disconnected");
  // A disconnect asked for by the user leaves no warning, in contrast to a broken connection.
  EXPECT_EQ(status()["lastWarning"], "");
}

// The last count of a streak has to outlive the connection on which it was received. If it were
// forgotten, the running count of 5 would be entered as five new gifts.
TEST_F(LiveSession, AGiftStreakGoesOnAcrossAReconnection) {
  const auto budi = fk::user(102, "budi", "Budi");
  push.add(fk::PushScript{false,
                          0,
                          {},
                          {fk::PushStep::await_frames(2),
                           fk::PushStep::binary(fk::msg_frame({
                               fk::gift(budi, 5655, "Rose", 1, 1, 1, false, 9),
                               fk::gift(budi, 5655, "Rose", 1, 1, 3, false, 9),
                           })),
                           fk::PushStep::close()}});
  // The same streak after the reconnection: two more, not the whole five again.
  push.add(fk::PushScript{
      false,
      0,
      {},
      {fk::PushStep::await_frames(2),
       fk::PushStep::binary(fk::msg_frame({fk::gift(budi, 5655, "Rose", 1, 1, 5, true, 9)})), fk::PushStep::hold()}});
  ASSERT_TRUE(connect_tiktok(app, "someone").has_value());
  ASSERT_TRUE(eventually([&] { return emitted("velmo:tiktok-message").size() == 3; }));
  // The third entry could come only from the second script, and this confirms that exactly one
  // reconnection took place.
  ASSERT_TRUE(push.wait_until([](const auto& c) { return c.size() == 2; }));
  std::vector<std::int64_t> counts;
  for (const auto& entry : emitted("velmo:tiktok-message")) counts.push_back(entry["actions"]["giftCount"]);
  // The running counts 1, 3 and 5 give the steps 1, 2 and 2, which add up to the true total of 5.
  EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 2}));
}

TEST_F(LiveSession, FailedLookupsGiveTheirExplanation) {
  const std::string non_json =
      "TikTok mengembalikan response non-JSON saat connect. Biasanya username tidak sedang live, room dibatasi, "
      "atau TikTok membalas challenge/blocked page.";
  struct Case {
    const char* name;
    std::string body;
    std::string last_error;
  };
  // The first body is a valid answer whose status value is 4 instead of 2. The other two are not
  // JSON, and an empty body gets the same explanation as a web page.
  const Case cases[] = {
      {"not live", R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":4}}})",
       "Akun TikTok ditemukan, tapi live stream sedang offline."},
      {"a challenge page", "<!DOCTYPE html><html><body>challenge</body></html>", non_json},
      {"an empty answer", "", non_json},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lk(lookup_m);
      lookup_body = c.body;
    }
    ASSERT_TRUE(connect_tiktok(app, "someone").has_value());
    // A lookup that fails ends in "error" without a retry, unlike a lost connection, which goes
    // back to "connecting".
    ASSERT_TRUE(status_is("error"));
    const auto st = status();
    EXPECT_EQ(st["lastError"], c.last_error);
    EXPECT_EQ(st["lastWarning"], "");
    EXPECT_EQ(st["isConnecting"], false);
    // Waits until the task has gone before the next case changes the body, so that one case cannot
    // read the answer of another.
    EXPECT_TRUE(eventually([] { return live_session_tasks_running() == 0; }));
  }
  // None of the cases got as far as the push server: the lookup has to succeed before a connection
  // is opened.
  EXPECT_EQ(push.accepted(), 0u);
}

TEST_F(LiveSession, ClientGivingUpEndsTheStreamWithItsReason) {
  // The fallback serves connections for which no script was added, so all attempts are refused
  // with a 500.
  push.set_fallback(fk::PushScript{true, 500, {}, {}});
  ASSERT_TRUE(connect_tiktok(app, "someone").has_value());
  // Waits for the task to end rather than for a status, because the status passes through
  // "connecting" again and again during the retries.
  ASSERT_TRUE(eventually([] { return live_session_tasks_running() == 0; }));
  ASSERT_TRUE(status_is("disconnected"));
  const auto st = status();
  EXPECT_EQ(st["status"], "disconnected");
  EXPECT_EQ(st["roomId"], "");
  // A refused upgrade is no error text that a rule explains: it is shown as the client gave it.
  EXPECT_TRUE(st["lastWarning"].get<std::string>().starts_with("invalid response: handshake rejected"))
      << st["lastWarning"];
  // The retry limit of 8 does not include the first attempt, so 1 + 8 = 9 connections reach the
  // server.
  EXPECT_EQ(push.accepted(), 9u);  // the first attempt and eight retries
}

TEST_F(LiveSession, ANewConnectStopsTheRunningConnectionAtOnce) {
  // Both connects get the same script, an open connection that stays silent, so the first can end
  // only because the second connect stops it.
  push.set_fallback(fk::PushScript{false, 0, {}, {fk::PushStep::hold()}});
  ASSERT_TRUE(connect_tiktok(app, "first").has_value());
  ASSERT_TRUE(status_is("connected"));
  // Makes sure that the first connection is fully open on the server's side as well; otherwise
  // there might be nothing to close yet.
  ASSERT_TRUE(push.wait_until([](const auto& c) { return c.size() == 1 && c[0].upgraded; }));
  ASSERT_TRUE(connect_tiktok(app, "second").has_value());
  EXPECT_TRUE(push.wait_until([](const auto& c) { return !c.empty() && c[0].ended; }));
  // The name is checked too, since "connected" alone could still be the state of the first
  // connection.
  ASSERT_TRUE(eventually([&] { return status()["status"] == "connected" && status()["username"] == "second"; }));
  // The replaced task needs a moment to finish. One remaining task shows that it ended and that
  // the new one was not stopped along with it.
  EXPECT_TRUE(eventually([] { return live_session_tasks_running() == 1; }));
  // Each of the two connects raised the generation by one, which is how late events of the first
  // are told apart from those of the second.
  EXPECT_EQ(snapshot().generation, 2u);
}

}  // namespace
}  // namespace velmo::testing
