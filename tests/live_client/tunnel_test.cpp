// The HTTP CONNECT tunnel: the exact request, the proxy's answers, and a
// whole session through Debian's tinyproxy.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <boost/asio/ip/tcp.hpp>

#include "harbex_live/src/lib/tiktok_live.h"
#include "harbex_live/src/websocket/connection.h"
#include "harbex_live/src/websocket/frames.h"
#include "tests/fakes/live/tinyproxy.h"
#include "tests/live_client/live_fixture.h"

using namespace harbex_live;
using namespace std::chrono_literals;
namespace fk = velmo::fakes;
namespace asio = boost::asio;

namespace {

// A proxy that reads one request up to the blank line, records it, answers
// `reply` and closes.
class ScriptedProxy {
 public:
  explicit ScriptedProxy(std::string reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[1024];
      while (request_.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request_.append(buf, static_cast<std::size_t>(n));
      }
      ::write(c, reply_.data(), reply_.size());
      ::shutdown(c, SHUT_WR);
      ::close(c);
    });
  }
  ~ScriptedProxy() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  std::uint16_t port() const { return port_; }
  std::string request() { return request_; }

 private:
  std::string reply_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::string request_;
};

LiveResult<void> tunnel(asio::thread_pool& pool, std::uint16_t port) {
  LiveServiceSettings service;
  asio::ip::tcp::socket socket(pool);
  auto result = velmo::live_test::run_on(
      pool, connect_proxy_tunnel(socket, "127.0.0.1", port, "webcast16-ws-alisg.tiktok.com", service));
  return result;
}

}  // namespace

TEST(LiveTunnel, ProxyAnswers) {
  struct Case {
    std::string reply;
    std::string error;  // empty: the tunnel opens
  };
  const Case cases[] = {
      {"HTTP/1.1 200 Connection established\r\n\r\n", ""},
      {"HTTP/1.0 200 OK\r\nVia: x\r\n\r\nextra bytes after the head", ""},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
       "invalid response: proxy CONNECT failed: HTTP/1.1 407 Proxy Authentication Required"},
      {std::string(4096, 'a'), "invalid response: proxy response headers too large"},
      {"HTTP/1.1 200 Connection est", "invalid response: proxy closed connection during CONNECT handshake"},
      {"", "invalid response: proxy closed connection during CONNECT handshake"},
      {"HTTP/1.1 200 \xFF\r\n\r\n",
       "invalid response: proxy response not utf8: invalid utf-8 sequence of 1 bytes from index 13"},
  };
  asio::thread_pool pool{1};
  for (const Case& c : cases) {
    ScriptedProxy proxy(c.reply);
    auto result = tunnel(pool, proxy.port());
    if (c.error.empty()) {
      EXPECT_TRUE(result.has_value()) << result.error().to_string();
    } else {
      ASSERT_FALSE(result.has_value()) << c.error;
      EXPECT_EQ(result.error().to_string(), c.error);
    }
    EXPECT_EQ(proxy.request(),
              "CONNECT webcast16-ws-alisg.tiktok.com:443 HTTP/1.1\r\nHost: webcast16-ws-alisg.tiktok.com:443\r\n\r\n");
  }
}

TEST(LiveTunnel, NoProxyListeningIsAnIoError) {
  asio::thread_pool pool{1};
  std::uint16_t port = 0;
  {
    ScriptedProxy gone("");
    port = gone.port();
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);  // let its thread finish
    ::close(fd);
  }
  auto result = tunnel(pool, port);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, TikTokLiveErrorKind::Io);
  EXPECT_TRUE(result.error().to_string().starts_with("io: ")) << result.error().to_string();
}

TEST(LiveTunnel, SessionThroughTinyproxy) {
  const auto& ca = velmo::live_test::test_ca();
  fk::FakeWebFront web(ca, true);
  fk::FakePushServer push(ca, true);
  web.set_handler([](const fk::WebRequest& r) {
    if (r.target.starts_with("/api-live/user/room"))
      return fk::WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"88","status":2}}})"};
    return fk::WebResponse{200, {{"Set-Cookie", "ttwid=via-proxy"}}, ""};
  });
  push.add(fk::PushScript{false, 0, {}, {fk::PushStep::await_frames(2), fk::PushStep::hold()}});
  fk::TinyProxy proxy({{"www.tiktok.com", web.port()}, {"webcast16-ws-alisg.tiktok.com", push.port()}});
  ASSERT_TRUE(proxy.running()) << "tinyproxy did not start: " << proxy.log();

  LiveServiceSettings service;
  service.extra_trust_anchors_pem = ca.ca_pem;  // no redirects: the proxy routes
  asio::thread_pool pool{2};
  {
    auto b = TikTokLive::builder("streamer");
    b.language("id")
        .region("ID")
        .max_retries(0)
        .proxy("http://user:secret@127.0.0.1:" + std::to_string(proxy.port()))
        .service(service);
    auto stream = velmo::live_test::run_on(pool, b.connect());
    ASSERT_TRUE(stream.has_value()) << stream.error().to_string() << "\n" << proxy.log();
    auto first = velmo::live_test::run_on(pool, stream->next_event());
    ASSERT_TRUE(first && first->is<TikTokLiveEvent::Connected>());
    EXPECT_EQ(first->get_if<TikTokLiveEvent::Connected>()->room_id, "88");

    ASSERT_TRUE(push.wait_until([](const auto& c) { return !c.empty() && c[0].frames.size() >= 2; })) << proxy.log();
    fk::PushConnection conn = push.connections()[0];
    EXPECT_TRUE(conn.connect_request.starts_with("CONNECT webcast16-ws-alisg.tiktok.com:443 HTTP/1.1\r\n"))
        << conn.connect_request;
    auto hb = build_heartbeat("88").value();
    EXPECT_EQ(conn.frames[0], std::string(hb.begin(), hb.end()));
    for (const auto& [name, value] : conn.upgrade_headers) {
      if (name == "Host") {
        EXPECT_EQ(value, "webcast16-ws-alisg.tiktok.com");
      }
      if (name == "Cookie") {
        EXPECT_EQ(value, "ttwid=via-proxy");
      }
    }
    ASSERT_FALSE(web.connect_requests().empty());
    EXPECT_TRUE(web.connect_requests()[0].starts_with("CONNECT www.tiktok.com:443 HTTP/1.1\r\n"));
  }
  pool.join();
}
