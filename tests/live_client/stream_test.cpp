// The whole client against the stand-ins: connect, the opening frames and
// heartbeats, acknowledgements, batches, the silence limit, reconnection,
// refusals and stopping a stream.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "harbex_live/src/lib/tiktok_live.h"
#include "harbex_live/src/websocket/frames.h"
#include "tests/fakes/live/pb.h"
#include "tests/fakes/live/push_frames.h"
#include "tests/live_client/live_fixture.h"

using namespace harbex_live;
using namespace std::chrono_literals;
namespace fk = velmo::fakes;
using E = TikTokLiveEvent;
using fk::PushConnection;
using fk::PushScript;
using fk::PushStep;

namespace {

std::string as_string(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

class StreamTest : public ::testing::Test {
 protected:
  StreamTest() {
    settings.retry_second = 1ms;
    web.set_handler([this](const fk::WebRequest& r) {
      if (r.target.starts_with("/api-live/user/room")) return fk::WebResponse{200, {}, lookup_body};
      int n = ++cookie_pages;
      if (!cookies_enabled) return fk::WebResponse{200, {}, ""};
      return fk::WebResponse{200, {{"Set-Cookie", "ttwid=cookie-" + std::to_string(n) + "; Path=/"}}, ""};
    });
  }
  ~StreamTest() override {
    stream.reset();
    pool.join();
  }

  TikTokLiveBuilder builder() {
    auto b = TikTokLive::builder("@streamer");
    b.language("id")
        .region("ID")
        .user_agent("TestAgent/1.0")
        .heartbeat_interval(1h)
        .stale_timeout(1h)
        .max_retries(0)
        .service(settings);
    return b;
  }
  void open(TikTokLiveBuilder b) {
    auto s = velmo::live_test::run_on(pool, b.connect());
    ASSERT_TRUE(s.has_value()) << s.error().to_string();
    stream.emplace(std::move(*s));
  }
  // The next event, or none; fails the test instead of hanging.
  std::optional<E> next() {
    auto f = boost::asio::co_spawn(pool, stream->next_event(), boost::asio::use_future);
    if (f.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << "no event within 20 s";
      stream->stop_handle().stop();
    }
    return f.get();
  }
  std::vector<std::size_t> next_kinds(std::size_t n) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < n; ++i) {
      auto e = next();
      if (!e) break;
      out.push_back(e->index());
    }
    return out;
  }

  fk::FakeWebFront web{velmo::live_test::test_ca()};
  fk::FakePushServer push{velmo::live_test::test_ca()};
  LiveServiceSettings settings = velmo::live_test::settings_for(web.port(), push.port());
  std::string lookup_body = R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})";
  std::atomic<int> cookie_pages{0};
  std::atomic<bool> cookies_enabled{true};
  boost::asio::thread_pool pool{2};
  std::optional<TikTokLiveStream> stream;
};

}  // namespace

TEST_F(StreamTest, ConnectedFirstThenOpeningFramesAndHeartbeats) {
  push.add(PushScript{false, 0, {}, {PushStep::await_frames(4), PushStep::hold()}});
  auto b = builder();
  b.heartbeat_interval(20ms).extra_cookies("sessionid=abc");
  open(std::move(b));
  auto first = next();
  ASSERT_TRUE(first && first->is<E::Connected>());
  EXPECT_EQ(first->get_if<E::Connected>()->room_id, "7301");

  ASSERT_TRUE(push.wait_until([](const auto& c) { return !c.empty() && c[0].frames.size() >= 4; }));
  PushConnection conn = push.connections()[0];
  EXPECT_EQ(as_string(build_heartbeat("7301").value()), conn.frames[0]);
  EXPECT_EQ(as_string(build_enter_room("7301").value()), conn.frames[1]);
  EXPECT_EQ(conn.frames[2], conn.frames[0]);
  EXPECT_EQ(conn.frames[3], conn.frames[0]);

  // The upgrade request: the five headers of the WebSocket client, then the
  // browser-like ones in order.
  std::vector<std::string> names;
  for (const auto& [n, v] : conn.upgrade_headers) names.push_back(n);
  const std::vector<std::string> expected_names = {
      "Host",    "Upgrade", "Connection",      "Sec-WebSocket-Key", "Sec-WebSocket-Version", "User-Agent",
      "Referer", "Origin",  "Accept-Language", "Accept-Encoding",   "Cache-Control",         "Cookie"};
  EXPECT_EQ(names, expected_names);
  auto value = [&](const std::string& name) {
    for (const auto& [n, v] : conn.upgrade_headers)
      if (n == name) return v;
    return std::string("<absent>");
  };
  EXPECT_EQ(value("Host"), "webcast16-ws-alisg.tiktok.com");
  EXPECT_EQ(value("Upgrade"), "websocket");
  EXPECT_EQ(value("Sec-WebSocket-Key").size(), 24u);
  EXPECT_EQ(value("Sec-WebSocket-Version"), "13");
  EXPECT_EQ(value("User-Agent"), "TestAgent/1.0");
  EXPECT_EQ(value("Referer"), "https://www.tiktok.com/");
  EXPECT_EQ(value("Origin"), "https://www.tiktok.com");
  EXPECT_EQ(value("Accept-Language"), "id-ID,id;q=0.9");
  EXPECT_EQ(value("Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(value("Cache-Control"), "no-cache");
  EXPECT_EQ(value("Cookie"), "ttwid=cookie-1; sessionid=abc");
  EXPECT_TRUE(conn.target.starts_with("/webcast/im/ws_proxy/ws_reuse_supplement/?version_code=180800&")) << conn.target;
  EXPECT_NE(conn.target.find("&room_id=7301&identity=audience&"), std::string::npos);

  // The lookup and the cookie page asked the bare name with the agent.
  auto requests = web.requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_NE(requests[0].target.find("&uniqueId=streamer&"), std::string::npos);
  EXPECT_EQ(requests[1].target, "/@streamer/live");
  EXPECT_EQ(requests[1].header("User-Agent"), "TestAgent/1.0");
}

TEST_F(StreamTest, AcknowledgesExactlyWhenAsked) {
  auto u = fk::user(1, "a", "A");
  push.add(PushScript{
      false,
      0,
      {},
      {PushStep::await_frames(2), PushStep::binary(fk::msg_frame({fk::chat(u, "1")}, true, true, "ext-1", 11)),
       PushStep::binary(fk::msg_frame({fk::chat(u, "2")}, true, true, "", 12)),
       PushStep::binary(fk::msg_frame({fk::chat(u, "3")}, true, false, "ext-3", 13)),
       PushStep::binary(fk::msg_frame({fk::chat(u, "4")}, false, true, "ext-4", 14)), PushStep::hold()}});
  open(builder());
  EXPECT_EQ(next_kinds(5), (std::vector<std::size_t>{0, 3, 3, 3, 3}));
  ASSERT_TRUE(push.wait_until([](const auto& c) { return c[0].frames.size() >= 4; }));
  auto frames = push.connections()[0].frames;
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[2], as_string(build_ack(11, std::vector<std::uint8_t>{'e', 'x', 't', '-', '1'})));
  EXPECT_EQ(frames[3], as_string(build_ack(14, std::vector<std::uint8_t>{'e', 'x', 't', '-', '4'})));
}

TEST_F(StreamTest, BatchesBecomeEventsInOrder) {
  auto u = fk::user(5, "fan", "Fan", "https://img.example/a.jpg");
  push.add(PushScript{
      false,
      0,
      {},
      {PushStep::binary("\xFF\xFF\xFF"), PushStep::binary(fk::push_frame("msg", "\x1F\x8B\x08\x00garbage")),
       PushStep::binary(fk::push_frame("msg", "\x0A\x7F")), PushStep::binary(fk::push_frame("hb", "")),
       PushStep::binary(fk::push_frame("im_enter_room_resp", "")), PushStep::binary(fk::push_frame("other", "x")),
       PushStep::text("text frames are ignored"), PushStep::ping("p"),
       PushStep::binary(
           fk::msg_frame({fk::member(u, 1), fk::chat(u, "halo"), fk::social(u, 1), fk::social(u, 3), fk::control(3)})),
       PushStep::binary(fk::msg_frame(
           {fk::like(u, 15), fk::room_user_seq(12, 40), {"WebcastFooMessage", "abc"}, {"WebcastMemberMessage", "\xFF"}},
           false)),
       PushStep::hold()}});
  open(builder());
  std::vector<E> events;
  for (int i = 0; i < 14; ++i) {
    auto e = next();
    ASSERT_TRUE(e);
    events.push_back(std::move(*e));
  }
  std::vector<std::size_t> kinds;
  for (const E& e : events) kinds.push_back(e.index());
  EXPECT_EQ(kinds, (std::vector<std::size_t>{0, 6, 12, 3, 7, 10, 7, 11, 9, 13, 5, 8, 71, 71}));
  EXPECT_EQ(events[3].get_if<E::Chat>()->message.comment, "halo");
  EXPECT_EQ(events[2].get_if<E::Join>()->message.user->unique_id, "fan");
  EXPECT_EQ(events[11].get_if<E::RoomUserSeq>()->message.viewer_count, 12);
  EXPECT_EQ(events[12].get_if<E::Unknown>()->method, "WebcastFooMessage");
  EXPECT_EQ(as_string(events[12].get_if<E::Unknown>()->payload), "abc");
  EXPECT_EQ(events[13].get_if<E::Unknown>()->method, "WebcastMemberMessage");
}

TEST_F(StreamTest, SilenceLimitClosesTheConnection) {
  auto b = builder();
  b.heartbeat_interval(20ms).stale_timeout(150ms);
  push.add(PushScript{false, 0, {}, {PushStep::hold()}});
  open(std::move(b));
  EXPECT_EQ(next()->index(), 0u);
  auto end = next();
  ASSERT_TRUE(end && end->is<E::Disconnected>());
  EXPECT_EQ(end->get_if<E::Disconnected>()->reason, std::nullopt);
  EXPECT_FALSE(next().has_value());
  PushConnection conn = push.connections()[0];
  ASSERT_TRUE(push.wait_until([](const auto& c) { return c[0].ended; }));
  conn = push.connections()[0];
  EXPECT_FALSE(conn.close_frame_received);
  EXPECT_GE(conn.frames.size(), 2u);
}

TEST_F(StreamTest, AnyReceivedItemMovesTheSilenceLimit) {
  auto b = builder();
  b.stale_timeout(500ms);
  std::vector<PushStep> steps;
  for (int i = 0; i < 10; ++i) {  // 800 ms of pings, each well inside the limit
    steps.push_back(PushStep::ping());
    steps.push_back(PushStep::sleep(80ms));
  }
  steps.push_back(PushStep::binary(fk::msg_frame({fk::chat(fk::user(1, "a", "A"), "still here")})));
  steps.push_back(PushStep::hold());
  push.add(PushScript{false, 0, {}, steps});
  open(std::move(b));
  EXPECT_EQ(next()->index(), 0u);
  auto chat = next();
  ASSERT_TRUE(chat && chat->is<E::Chat>()) << (chat ? chat->index() : 999);
  EXPECT_EQ(chat->get_if<E::Chat>()->message.comment, "still here");
  EXPECT_EQ(push.accepted(), 1u);
}

TEST_F(StreamTest, ReconnectionScheduleEndsWithDisconnected) {
  push.set_fallback(PushScript{true, 403, {}, {}});
  auto b = builder();
  b.max_retries(5);
  open(std::move(b));
  EXPECT_EQ(next()->index(), 0u);
  for (std::uint32_t n = 1; n <= 5; ++n) {
    auto e = next();
    ASSERT_TRUE(e && e->is<E::Reconnecting>());
    const auto* r = e->get_if<E::Reconnecting>();
    const std::uint64_t delays[] = {0, 2, 4, 8, 16, 30};
    EXPECT_EQ(r->attempt, n);
    EXPECT_EQ(r->max_attempts, 5u);
    EXPECT_EQ(r->delay_secs, delays[n]);
  }
  auto end = next();
  ASSERT_TRUE(end && end->is<E::Disconnected>());
  EXPECT_EQ(end->get_if<E::Disconnected>()->reason, "invalid response: handshake rejected: msg=? status=?");
  EXPECT_FALSE(next().has_value());
  EXPECT_EQ(push.accepted(), 6u);
  // Every attempt fetched its own cookie.
  auto conns = push.connections();
  for (std::size_t i = 0; i < conns.size(); ++i) {
    std::string cookie;
    for (const auto& [n, v] : conns[i].upgrade_headers)
      if (n == "Cookie") cookie = v;
    EXPECT_EQ(cookie, "ttwid=cookie-" + std::to_string(i + 1));
  }
}

TEST_F(StreamTest, LongerScheduleStaysAtThirtySeconds) {
  push.set_fallback(PushScript{true, 500, {{"Handshake-Msg", "SERVER_BUSY"}, {"Handshake-Status", "5"}}, {}});
  auto b = builder();
  b.max_retries(8);
  open(std::move(b));
  EXPECT_EQ(next()->index(), 0u);
  std::vector<std::uint64_t> delays;
  for (int n = 0; n < 8; ++n) delays.push_back(next()->get_if<E::Reconnecting>()->delay_secs);
  EXPECT_EQ(delays, (std::vector<std::uint64_t>{2, 4, 8, 16, 30, 30, 30, 30}));
  EXPECT_EQ(next()->get_if<E::Disconnected>()->reason,
            "invalid response: handshake rejected: msg=SERVER_BUSY status=5");
}

TEST_F(StreamTest, DeviceBlockedRetriesAfterTwoSeconds) {
  push.set_fallback(PushScript{true, 403, {{"Handshake-Msg", "DEVICE_BLOCKED"}}, {}});
  auto b = TikTokLive::builder("streamer");
  b.language("id").region("ID").max_retries(3).service(settings);  // agent drawn per attempt
  open(std::move(b));
  EXPECT_EQ(next()->index(), 0u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(next()->get_if<E::Reconnecting>()->delay_secs, 2u);
  EXPECT_EQ(next()->get_if<E::Disconnected>()->reason,
            std::string("device blocked \xE2\x80\x94 ttwid was flagged, fetch a fresh one"));
  EXPECT_EQ(cookie_pages.load(), 4);  // a fresh cookie for every attempt
}

TEST_F(StreamTest, CookieFailureIsTheReason) {
  cookies_enabled = false;
  open(builder());
  EXPECT_EQ(next()->index(), 0u);
  auto end = next();
  ASSERT_TRUE(end && end->is<E::Disconnected>());
  EXPECT_EQ(end->get_if<E::Disconnected>()->reason,
            "ttwid fetch failed: invalid response: no ttwid cookie in www.tiktok.com responses (attempts: "
            "https://www.tiktok.com/@streamer/live -> http 200 OK, https://www.tiktok.com/explore -> http 200 OK, "
            "https://www.tiktok.com/foryou -> http 200 OK, https://www.tiktok.com/login -> http 200 OK, "
            "https://www.tiktok.com/ -> http 200 OK)");
  EXPECT_EQ(push.accepted(), 0u);
}

TEST_F(StreamTest, ConnectionThatCarriedTrafficRestartsTheCountAndAnnouncesItself) {
  auto u = fk::user(1, "a", "A");
  for (int i = 0; i < 2; ++i)
    push.add(PushScript{
        false, 0, {}, {PushStep::binary(fk::msg_frame({fk::chat(u, "c" + std::to_string(i))})), PushStep::close()}});
  push.set_fallback(PushScript{true, 403, {}, {}});
  auto b = builder();
  b.max_retries(1);
  open(std::move(b));
  std::vector<std::size_t> kinds = next_kinds(8);
  EXPECT_EQ(kinds, (std::vector<std::size_t>{0, 3, 1, 0, 3, 1, 2}));
  EXPECT_EQ(push.accepted(), 3u);
}

TEST_F(StreamTest, FailedLookupFailsConnect) {
  lookup_body = R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":4}}})";
  auto s = velmo::live_test::run_on(pool, builder().connect());
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().to_string(), "host not online: status=4");
  EXPECT_EQ(push.accepted(), 0u);
}

TEST_F(StreamTest, DroppingTheStreamWhileWaitingToRetryEndsTheTask) {
  settings.retry_second = 10s;
  push.set_fallback(PushScript{true, 403, {}, {}});
  auto b = builder();
  b.max_retries(3).service(settings);
  open(std::move(b));
  EXPECT_EQ(next()->index(), 0u);
  EXPECT_EQ(next()->index(), 1u);
  stream.reset();
  pool.join();  // returns only once the task is gone: no sleep or retry outlives the stream
  EXPECT_EQ(push.accepted(), 1u);
}

TEST_F(StreamTest, DroppingTheStreamOnAFullChannelClosesTheSocketAtOnce) {
  auto u = fk::user(1, "a", "A");
  std::vector<fk::BatchMessage> many;
  for (int i = 0; i < 300; ++i) many.push_back(fk::chat(u, std::to_string(i)));
  push.add(PushScript{false, 0, {}, {PushStep::binary(fk::msg_frame(many)), PushStep::hold()}});
  open(builder());
  EXPECT_EQ(next()->index(), 0u);
  // The sender fills the channel and waits; nobody takes more.
  ASSERT_TRUE(push.wait_until([](const auto& c) { return !c.empty() && c[0].upgraded; }));
  std::this_thread::sleep_for(50ms);
  stream.reset();
  ASSERT_TRUE(push.wait_until([](const auto& c) { return c[0].ended; }));
  EXPECT_FALSE(push.connections()[0].close_frame_received);
  pool.join();
}

TEST_F(StreamTest, StopHandleEndsAWaitingConsumer) {
  push.add(PushScript{false, 0, {}, {PushStep::hold()}});
  open(builder());
  EXPECT_EQ(next()->index(), 0u);
  TikTokLiveStopHandle handle = stream->stop_handle();
  auto pending = boost::asio::co_spawn(pool, stream->next_event(), boost::asio::use_future);
  ASSERT_TRUE(push.wait_until([](const auto& c) { return !c.empty() && c[0].upgraded; }));
  std::thread other([handle] { handle.stop(); });
  other.join();
  ASSERT_EQ(pending.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(pending.get().has_value());
  EXPECT_FALSE(next().has_value());
  handle.stop();  // again: harmless
  ASSERT_TRUE(push.wait_until([](const auto& c) { return c[0].ended; }));
}
