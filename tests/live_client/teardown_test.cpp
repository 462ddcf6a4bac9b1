// A stream that is never dropped when the process ends: its connection is
// waiting on the live client's I/O thread, and the process must still end
// cleanly (no use of freed memory or of the TLS library after its clean-up).
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "harbex_live/src/lib/tiktok_live.h"
#include "tests/live_client/live_fixture.h"

using namespace harbex_live;
using namespace std::chrono_literals;
namespace fk = velmo::fakes;

namespace {

// A loopback listener that accepts and then never answers: a client's TLS
// handshake with it waits for as long as the process lives.
class SilentPeer {
 public:
  SilentPeer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      std::abort();
    port_ = ntohs(addr.sin_port);
  }
  std::uint16_t port() const { return port_; }
  // Waits for the client's connection and keeps it open.
  void accept_one() { accepted_ = ::accept(fd_, nullptr, nullptr); }

 private:
  int fd_ = -1;
  int accepted_ = -1;
  std::uint16_t port_ = 0;
};

TikTokLiveStream* g_never_dropped = nullptr;  // reachable, so not a leak

[[noreturn]] void end_process_with_a_stream_still_open() {
  auto web = std::make_unique<fk::FakeWebFront>(velmo::live_test::test_ca());
  web->set_handler([](const fk::WebRequest& r) {
    if (r.target.starts_with("/api-live/user/room"))
      return fk::WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"7","status":2}}})"};
    return fk::WebResponse{200, {{"Set-Cookie", "ttwid=c"}}, ""};
  });
  SilentPeer push;
  boost::asio::thread_pool pool(1);
  auto builder = TikTokLive::builder("someone");
  builder.user_agent("TestAgent/1.0").service(velmo::live_test::settings_for(web->port(), push.port()));
  auto stream = velmo::live_test::run_on(pool, builder.connect());
  if (!stream) std::_Exit(3);
  g_never_dropped = new TikTokLiveStream(std::move(*stream));
  push.accept_one();
  std::this_thread::sleep_for(100ms);  // the client hello is sent; the handshake waits
  web.reset();                         // the web front's thread ends before the process does
  std::exit(0);
}

TEST(LiveClientTeardown, StreamStillOpenWhenTheProcessEndsEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(end_process_with_a_stream_still_open(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
