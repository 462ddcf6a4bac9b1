// A long scripted session from the push server stand-in over loopback TLS:
// gzip batches of realistic messages (four comments, a like, a viewer join,
// a gift and a viewer count per batch; every user with pictures and ids).
//
//   BareReader: a Beast WebSocket reader on the same kind of connection to
//               the same server reads the same frames and counts their events
//               (the transport limit). Every frame asks for an
//               acknowledgement, and the bare reader writes the same
//               acknowledgement frames the client must write (made before
//               the timing), so the server does the same work for both;
//               a bare reader that writes none is measured too, for
//               reference.
//   LiveStream: the live client connects (lookup and cookie against the web
//               front stand-in), and a consumer takes every event from
//               `TikTokLiveStream::next_event` (frame decoding, gunzip, batch
//               and message decoding, channel).
//
// All are timed from their first message event to their last. Their
// sessions alternate (five of each), each keeps its best, and the ratio
// LiveStream / BareReader is printed at the end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <future>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "harbex_live/src/lib/tiktok_live.h"
#include "harbex_live/src/websocket/frames.h"
#include "tests/fakes/live/push_frames.h"
#include "tests/fakes/live/push_server.h"
#include "tests/fakes/live/test_ca.h"
#include "tests/fakes/live/web_front.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace fk = velmo::fakes;
using namespace harbex_live;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 4000;
constexpr int kEventsPerFrame = 9;  // eight messages, the join gives two events
const char* kHost = "webcast16-ws-alisg.tiktok.com";

fk::pb::Writer common(const std::string& method, std::uint64_t id) {
  fk::pb::Writer w;
  w.bytes(1, method)
      .varint(2, 7300000000000000000ULL + id)
      .varint(3, 7301234567890123456ULL)
      .varint(4, 1735000000000ULL + id);
  return w;
}

fk::pb::Writer realistic_user(int n) {
  std::string id = std::to_string(6800000000000000000LL + n);
  fk::pb::Writer user;
  user.varint(1, static_cast<std::uint64_t>(6800000000000000000LL + n)).bytes(3, "Penonton Setia " + std::to_string(n));
  for (int tag : {9, 10, 11}) {
    fk::pb::Writer image;
    image
        .bytes(1, "https://p16-sign-sg.tiktokcdn.com/tos-alisg-avt-0068/" + id +
                      "~tplv-tiktokx-cropcenter:100:100.webp?x-expires=1735100000&x-signature=abcdefghijklmnop")
        .bytes(1,
               "https://p77-sign-sg.tiktokcdn.com/tos-alisg-avt-0068/" + id + "~tplv-tiktokx-cropcenter:100:100.jpeg")
        .bytes(2, "tos-alisg-avt-0068/" + id);
    user.message(tag, image);
  }
  user.bytes(38, "penonton_" + std::to_string(n)).bytes(46, "MS4wLjABAAAA" + std::string(64, 'x') + std::to_string(n));
  return user;
}

fk::BatchMessage with_common(fk::BatchMessage m, std::uint64_t id) {
  fk::pb::Writer w;
  w.message(1, common(m.method, id));
  m.payload = w.str() + m.payload;  // field 1 first, as the service writes it
  return m;
}

std::string ack_ext(int f) { return "internal-ext-" + std::to_string(f); }
std::uint64_t log_id(int f) { return static_cast<std::uint64_t>(1 + f); }

std::vector<std::string> session_frames() {
  std::vector<std::string> frames;
  frames.reserve(kFrames);
  std::uint64_t id = 0;
  for (int f = 0; f < kFrames; ++f) {
    std::vector<fk::BatchMessage> batch;
    for (int c = 0; c < 4; ++c)
      batch.push_back(with_common(
          fk::chat(realistic_user(f * 8 + c), "wah keren banget kak, salam dari Bandung! #" + std::to_string(f)),
          ++id));
    batch.push_back(with_common(fk::like(realistic_user(f * 8 + 4), 15), ++id));
    batch.push_back(with_common(fk::member(realistic_user(f * 8 + 5), 1), ++id));
    batch.push_back(with_common(
        fk::gift(realistic_user(f * 8 + 6), 5655, "Rose", 1, 1, f % 10 + 1, f % 10 == 9, 1000 + f / 10), ++id));
    batch.push_back(with_common(fk::room_user_seq(1200 + f, 45000 + f), ++id));
    frames.push_back(fk::msg_frame(batch, true, true, ack_ext(f), log_id(f)));
  }
  return frames;
}

struct World {
  fk::TestCa ca = fk::make_test_ca({kHost, "www.tiktok.com"});
  fk::FakeWebFront web{ca};
  fk::FakePushServer push{ca};
  std::vector<std::string> frames = session_frames();
  std::vector<FrameBytes> acks;  // the acknowledgement of each frame
  std::size_t frame_bytes = 0;
  World() {
    for (const auto& f : frames) frame_bytes += f.size();
    for (int f = 0; f < kFrames; ++f) {
      const std::string ext = ack_ext(f);
      acks.push_back(build_ack(log_id(f), std::span(reinterpret_cast<const std::uint8_t*>(ext.data()), ext.size())));
    }
    web.set_handler([](const fk::WebRequest& r) {
      if (r.target.starts_with("/api-live/user/room"))
        return fk::WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})"};
      return fk::WebResponse{200, {{"Set-Cookie", "ttwid=bench"}}, ""};
    });
  }
  void script(std::size_t await_frames) {
    fk::PushScript s;
    if (await_frames > 0) s.steps.push_back(fk::PushStep::await_frames(await_frames));
    for (const auto& f : frames) s.steps.push_back(fk::PushStep::binary(f));
    s.steps.push_back(fk::PushStep::close());
    push.add(std::move(s));
  }
};

World& world() {
  static World w;
  return w;
}

double g_bare_rate = 0;
double g_bare_no_ack_rate = 0;
double g_client_rate = 0;

using BareSocket = beast::websocket::stream<asio::ssl::stream<asio::ip::tcp::socket>>;

// Writes the bare reader's acknowledgements in order, one in flight at a
// time, without holding up the reads.
struct AckWriter {
  BareSocket& ws;
  std::deque<const FrameBytes*> queued;
  bool writing = false;
  void queue(const FrameBytes& ack) {
    queued.push_back(&ack);
    next();
  }
  void next() {
    if (writing || queued.empty()) return;
    writing = true;
    ws.async_write(asio::buffer(*queued.front()), [this](boost::system::error_code, std::size_t) {
      queued.pop_front();
      writing = false;
      next();
    });
  }
};

// Reads one session with a bare Beast reader, acknowledging every frame when
// `acknowledge` is set; gives events/s.
double bare_session(bool acknowledge) {
  World& w = world();
  w.script(0);
  asio::io_context io;
  asio::ssl::context tls(asio::ssl::context::tls_client);
  tls.add_certificate_authority(asio::buffer(w.ca.ca_pem));
  tls.set_verify_mode(asio::ssl::verify_peer);
  double rate = 0;
  auto session = [&]() -> asio::awaitable<void> {
    constexpr auto nothrow = asio::as_tuple(asio::use_awaitable);
    BareSocket ws(io, tls);
    asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), w.push.port());
    co_await beast::get_lowest_layer(ws).async_connect(ep, asio::use_awaitable);
    SSL_set_tlsext_host_name(ws.next_layer().native_handle(), kHost);
    ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(kHost));
    co_await ws.next_layer().async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
    co_await ws.async_handshake(kHost, "/webcast/im/ws_proxy/ws_reuse_supplement/?room_id=7301", asio::use_awaitable);
    ws.read_message_max(64 * 1024 * 1024);
    ws.binary(true);
    AckWriter acks{ws};
    beast::flat_buffer buffer;
    long frames = 0;
    Clock::time_point first, last;
    for (;;) {
      auto [ec, n] = co_await ws.async_read(buffer, nothrow);
      if (ec) break;
      last = Clock::now();
      if (acknowledge && frames < kFrames) acks.queue(w.acks[static_cast<std::size_t>(frames)]);
      if (frames++ == 0) first = last;
      benchmark::DoNotOptimize(buffer.data().data());
      buffer.consume(buffer.size());
    }
    // The acknowledgements still being written end with the socket, before
    // the writer and the stream go away.
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws).close(ignored);
    while (acks.writing) co_await asio::post(io, asio::use_awaitable);
    double secs = std::chrono::duration<double>(last - first).count();
    rate = static_cast<double>((frames - 1) * kEventsPerFrame) / secs;
  };
  asio::co_spawn(io, session(), asio::detached);
  io.run();
  return rate;
}

// Takes one session through the live client's stream; gives events/s.
double client_session(asio::thread_pool& pool) {
  World& w = world();
  w.script(2);  // after the heartbeat and the room entry
  LiveServiceSettings settings;
  settings.extra_trust_anchors_pem = w.ca.ca_pem;
  settings.connect_to.push_back({"www.tiktok.com", 443, "127.0.0.1", w.web.port()});
  settings.connect_to.push_back({kHost, 443, "127.0.0.1", w.push.port()});
  auto consume = [&]() -> asio::awaitable<double> {
    auto builder = TikTokLive::builder("streamer");
    builder.language("id").region("ID").max_retries(0).service(settings);
    auto stream = co_await builder.connect();
    if (!stream) co_return 0.0;
    long events = 0;
    Clock::time_point first, last;
    while (auto event = co_await stream->next_event()) {
      if (event->is<TikTokLiveEvent::Connected>()) continue;
      if (event->is<TikTokLiveEvent::Disconnected>()) break;
      last = Clock::now();
      if (events++ == 0) first = last;
      benchmark::DoNotOptimize(event->index());
    }
    co_return static_cast<double>(events - 1) / std::chrono::duration<double>(last - first).count();
  };
  return asio::co_spawn(pool, consume(), asio::use_future).get();
}

// Sessions alternate, the bare ones then a client one, so that all meet the
// same load on a shared machine; each keeps its best session.
void BareThenStream(benchmark::State& state) {
  asio::thread_pool pool(4);
  for (auto _ : state) {
    g_bare_rate = std::max(g_bare_rate, bare_session(true));
    g_bare_no_ack_rate = std::max(g_bare_no_ack_rate, bare_session(false));
    double rate = client_session(pool);
    g_client_rate = std::max(g_client_rate, rate);
    state.SetIterationTime(static_cast<double>(kFrames * kEventsPerFrame) / rate);
  }
  state.counters["bare_events_per_s"] = g_bare_rate;
  state.counters["bare_no_ack_events_per_s"] = g_bare_no_ack_rate;
  state.counters["stream_events_per_s"] = g_client_rate;
  state.counters["frame_bytes"] = static_cast<double>(world().frame_bytes) / kFrames;
  pool.join();
}

BENCHMARK(BareThenStream)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  world();  // the stand-ins and the session's frames, made before any timing
  std::fprintf(stderr, "session ready\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_bare_rate > 0 && g_client_rate > 0)
    std::printf(
        "live stream %.0f events/s, bare reader %.0f events/s, stream / bare = %.2f "
        "(bare reader writing no acknowledgements: %.0f events/s)\n",
        g_client_rate, g_bare_rate, g_client_rate / g_bare_rate, g_bare_no_ack_rate);
  return 0;
}
