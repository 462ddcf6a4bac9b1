// The server over real loopback sockets: parsing on the wire, replies, the
// connection limit, size and time limits, host and origin checks, pages, the
// runtime registry, the log and the status.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "overlay_server/api_table.h"
#include "overlay_server/server.h"
#include "overlay_server/server_status.h"
#include "shell/desktop_state.h"
#include "tests/overlay_server/raw_client.h"
#include "tests/support/test_desktop_state.h"

namespace velmo::testing {
// Drives the overlay server over real loopback TCP connections and checks the bytes that come
// back, the shared desktop state and the log. A test takes the default config, changes limits
// where it needs to, and calls start, which runs the server on a port the system picks and keeps
// the number for building requests and Host values. Expected page bodies come from the same
// embedded table the config gives to the server. The server works on its own threads, so tests
// poll the shared count of active connections before they rely on a connection being taken or
// given back.
const EmbeddedPageTable& fixture_pages();
}  // namespace velmo::testing

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::get_request;
using testing::round_trip;

// Both results are dereferenced unchecked, so the name has to be in the fixture table and its data
// has to decompress.
std::string page_bytes(const std::string& name) {
  return *decompress_embedded_page(*find_embedded_page(testing::fixture_pages(), name));
}

// Waits (briefly, bounded) until `done` holds.
template <class F>
bool eventually(F&& done) {
  // 2000 tries with 5 ms between them give a bound of about 10 seconds. The condition may run many
  // times, so it must not change what it looks at.
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : app(system_clock(), 1), state(testing::make_test_state(dir.path)) {
    register_desktop_state(app, state);
    // The routes take their states from the app, so the desktop state has to be registered before
    // this call.
    install_local_server_routes(app, app.state<StoreState>(), app.state<LiveState>(), app.state<GameDockState>());
  }
  // Stops the server while the app, the state and the folder of its log still exist.
  ~ServerTest() override { server.reset(); }

  OverlayServerConfig config() {
    OverlayServerConfig c;
    // Port 0 lets the system choose a free port, so a run does not collide with another program;
    // the real number comes from wait_listening.
    c.port = 0;
    c.overlay_host_name = "overlay.test";
    c.window_page_origin = platform::kAppPageOrigin;
    c.pages = &testing::fixture_pages();
    return c;
  }
  // Starting has two results: run_overlay_server gives a handle, and wait_listening tells whether
  // the port was really bound. The ASSERT macros need a void function, which is why the port is
  // left in a member instead of being returned.
  void start(OverlayServerConfig c) {
    auto s = run_overlay_server(app, std::move(c));
    ASSERT_TRUE(s);
    server = std::move(*s);
    const auto p = server->wait_listening();
    ASSERT_TRUE(p);
    port = *p;
  }
  void start() { start(config()); }
  // Has a meaning after start only; before that the port is still 0.
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  // Reads the file anew on each call, so it shows what has been logged so far. A file that is not
  // there gives an empty string.
  std::string log_text() const {
    std::ifstream f(dir.path / "overlay-server.log");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // The order of these members matters. The folder must exist before the state is made from its
  // path, and the server comes after everything it uses, so it is destroyed ahead of them.
  testing::TempDir dir;
  platform::App app;
  std::shared_ptr<DesktopState> state;
  std::unique_ptr<OverlayServerHandle> server;
  std::uint16_t port = 0;
};

TEST_F(ServerTest, ParsingRulesOnTheWire) {
  start();
  const std::string h = "Host: " + host() + "\r\n";
  struct Case {
    const char* what;
    // Sent as separate writes, to show that the server joins what several reads bring.
    std::vector<std::string> pieces;
    int status;
    std::string body_file;  // page expected, or "" to skip the body check
    std::string body;       // exact body when no page is named
  };
  // An encoded character is decoded after the query has been split off. So %2F turns into a slash
  // and the API route matches, while %3F leaves a question mark inside the path: the API finds no
  // route called "clients?x=1", but the page look-up cuts the name there and finds overlays.html.
  // With "+3" and "abcdef" the body is "abc" and the rest is ignored. The prefix "/api/" with its
  // slash marks an API path; "/api" alone gets the HTML 404 page.
  const Case cases[] = {
      {"head split across writes", {"GET /overl", "ays HTTP/1.1\r\n" + h, "\r", "\n"}, 200, "overlays.html", ""},
      {"lower-case method", {"get /overlays HTTP/1.1\r\n" + h + "\r\n"}, 200, "overlays.html", ""},
      {"encoded slash decoded after the query split", {get_request("/api%2Fruntime%2Fclients", port)}, 200, "", ""},
      {"encoded question mark stays in the path",
       {get_request("/api/runtime/clients%3Fx=1", port)},
       404,
       "",
       R"({"error":"not-found"})"},
      {"encoded question mark cut for pages", {get_request("/overlays%3Fx=1", port)}, 200, "overlays.html", ""},
      {"content length with plus, bytes after the body",
       {"POST /overlays HTTP/1.1\r\n" + h + "Content-Length: +3\r\n\r\nabcdef"},
       200,
       "overlays.html",
       ""},
      {"unknown API path", {get_request("/api/nothing", port)}, 404, "", R"({"error":"not-found"})"},
      {"API path never falls through to a page",
       {get_request("/api/", port, {}, "DELETE")},
       404,
       "",
       R"({"error":"not-found"})"},
      {"/api alone is a page path", {get_request("/api", port)}, 404, "404.html", ""},
      {"a mistyped overlay address is not found", {get_request("/overlay/chta", port)}, 404, "404.html", ""},
      {"root", {get_request("/", port)}, 200, "index.html", ""},
      {"name/index.html", {get_request("/docs/", port)}, 200, "docs/index.html", ""},
  };
  for (const auto& c : cases) {
    const int fd = testing::connect_loopback(port);
    ASSERT_GE(fd, 0);
    for (const auto& p : c.pieces) {
      testing::send_all(fd, p);
      std::this_thread::sleep_for(2ms);  // let the pieces arrive as separate reads
    }
    // The end of a reply is found by the server closing the connection, so a connection left open
    // would keep this read waiting.
    const auto reply = testing::parse_reply(testing::read_until_close(fd));
    ::close(fd);
    ASSERT_TRUE(reply.replied) << c.what;
    EXPECT_EQ(reply.status, c.status) << c.what;
    if (!c.body_file.empty()) {
      EXPECT_EQ(reply.body, page_bytes(c.body_file)) << c.what;
    }
    if (!c.body.empty()) {
      EXPECT_EQ(reply.body, c.body) << c.what;
    }
    EXPECT_EQ(reply.header("Connection"), "close") << c.what;
  }
}

TEST_F(ServerTest, ReplyHeadIsExact) {
  start();
  const auto reply = round_trip(port, get_request("/api/nothing", port));
  const std::string body = R"({"error":"not-found"})";
  // Compares the raw bytes, so the order and spelling of the header lines count as well as their
  // values. The body is 21 bytes long, which is the Content-Length expected here. Vary is present
  // even though the request carries no Origin.
  EXPECT_EQ(reply.raw,
            "HTTP/1.1 404 Not Found\r\n"
            "Content-Length: " +
                std::to_string(body.size()) +
                "\r\n"
                "Content-Type: application/json; charset=utf-8\r\n"
                "Vary: Origin\r\n"
                "Access-Control-Allow-Headers: content-type,range\r\n"
                "Access-Control-Allow-Methods: GET,POST,PUT,PATCH,DELETE,OPTIONS\r\n"
                "Cache-Control: no-store\r\n"
                "Connection: close\r\n\r\n" +
                body);
}

TEST_F(ServerTest, HeadGivesTheHeadOfGetWithoutBody) {
  start();
  const auto get = round_trip(port, get_request("/overlays", port));
  const auto head = round_trip(port, get_request("/overlays", port, {}, "HEAD"));
  ASSERT_TRUE(head.replied);
  EXPECT_EQ(head.status, 200);
  // All headers must match those of GET, including a Content-Length that gives the size of the
  // body left out.
  EXPECT_EQ(head.headers, get.headers);
  EXPECT_EQ(head.header("Content-Length"), std::to_string(page_bytes("overlays.html").size()));
  EXPECT_EQ(head.body, "");
}

TEST_F(ServerTest, OptionsAnswersNoContentOnAnyPath) {
  start();
  // A page path, an API path and a made-up name must all get the same empty reply, so the answer
  // may not depend on what the path leads to.
  for (const char* path : {"/overlay/chat", "/api/state", "/nothing"}) {
    const auto r = round_trip(port, get_request(path, port, "Origin: http://" + host() + "\r\n", "OPTIONS"));
    EXPECT_EQ(r.status, 204) << path;
    EXPECT_EQ(r.reason, "No Content");
    EXPECT_EQ(r.header("Content-Length"), "0");
    EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
    // The origin is sent back as it came in, not replaced by a wildcard.
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "http://" + host());
    EXPECT_EQ(r.header("Access-Control-Allow-Methods"), "GET,POST,PUT,PATCH,DELETE,OPTIONS");
    EXPECT_EQ(r.header("Access-Control-Allow-Headers"), "content-type,range");
    EXPECT_EQ(r.body, "");
  }
}

TEST_F(ServerTest, BrotliForClientsThatAcceptIt) {
  start();
  // Brotli stands second in the list, so the header has to be searched and not just compared with
  // "br".
  const auto r = round_trip(port, get_request("/app.js", port, "Accept-Encoding: gzip, br\r\n"));
  const auto* page = find_embedded_page(testing::fixture_pages(), "app.js");
  EXPECT_EQ(r.header("Content-Encoding"), "br");
  // The stored bytes are already compressed and go out unchanged; the client that does not name
  // Brotli below gets them decompressed.
  EXPECT_EQ(r.body, std::string(reinterpret_cast<const char*>(page->data), page->size));
  const auto plain = round_trip(port, get_request("/app.js", port));
  EXPECT_FALSE(plain.has_header("Content-Encoding"));
  EXPECT_EQ(plain.body, page_bytes("app.js"));
}

TEST_F(ServerTest, HostMustNameTheServer) {
  start();
  const std::string p = std::to_string(port);
  // The port is part of the match: a Host without one, or with another one, is refused even for
  // 127.0.0.1. Letter case does not matter, and overlay.test is accepted because the config names
  // it.
  const std::pair<std::string, bool> cases[] = {
      {"127.0.0.1:" + p, true}, {"localhost:" + p, true}, {"LocalHost:" + p, true},     {"overlay.test:" + p, true},
      {"127.0.0.1", false},     {"127.0.0.1:1", false},   {"evil.example:" + p, false}, {"", false},
  };
  for (const auto& [host_value, ok] : cases) {
    const auto r = round_trip(port, "GET /overlays HTTP/1.1\r\nHost: " + host_value + "\r\n\r\n");
    EXPECT_EQ(r.status, ok ? 200 : 403) << host_value;
    if (!ok) {
      EXPECT_EQ(r.body, R"({"error":"forbidden-host","ok":false})") << host_value;
    }
  }
  // A request with no Host header at all gets the same 403 as a foreign one, not a 400.
  const auto none = round_trip(port, "GET /overlays HTTP/1.1\r\n\r\n");
  EXPECT_EQ(none.status, 403);
}

TEST_F(ServerTest, OriginMustBeOneOfOurOwn) {
  start();
  const std::string p = std::to_string(port);
  const std::pair<std::string, bool> cases[] = {
      {"http://127.0.0.1:" + p, true},
      {"http://localhost:" + p, true},
      {"http://overlay.test:" + p, true},
      {"velmo://app", true},
      {"velmo://localhost", false},
      {"http://evil.example", false},
      {"null", false},
      {"http://127.0.0.1:" + p + "0", false},
      {"https://127.0.0.1:" + p, false},
  };
  for (const auto& [origin, ok] : cases) {
    for (const char* method : {"GET", "OPTIONS"}) {
      const auto r = round_trip(port, get_request("/api/runtime/clients", port, "Origin: " + origin + "\r\n", method));
      // The origin check comes before the method matters: an accepted origin gives 200 for GET and
      // 204 for OPTIONS, a refused one gives 403 for both.
      EXPECT_EQ(r.status, ok ? (std::string(method) == "GET" ? 200 : 204) : 403) << origin << " " << method;
      EXPECT_EQ(r.header("Access-Control-Allow-Origin"), ok ? origin : "") << origin;
      // Wanted on refusals as well, since the reply differs by origin and a cache must not hand
      // one origin's reply to another.
      EXPECT_EQ(r.header("Vary"), "Origin");
      if (!ok) {
        EXPECT_EQ(r.body, R"({"error":"forbidden-origin","ok":false})");
      }
    }
  }
  // Clients that send no Origin header are served, but get no allow header back.
  const auto no_origin = round_trip(port, get_request("/api/runtime/clients", port));
  EXPECT_EQ(no_origin.status, 200);
  EXPECT_FALSE(no_origin.has_header("Access-Control-Allow-Origin"));
}

TEST_F(ServerTest, ConnectionPastTheLimitIsToldBusyUntilOneCloses) {
  auto c = config();
  c.max_connections = 48;
  c.read_timeout = 20s;  // the 48 idle connections hold their places
  c.request_deadline = 30s;
  start(c);
  std::vector<int> held;
  for (int i = 0; i < 48; ++i) {
    held.push_back(testing::connect_loopback(port));
    ASSERT_GE(held.back(), 0);
  }
  // A connect succeeds as soon as the kernel has finished the handshake, which can be before the
  // server has accepted and counted the connection. Without this wait the extra client could
  // arrive while a place is still free.
  ASSERT_TRUE(eventually([&] { return state->server.active_connections.load() == 48; }));

  const int extra = testing::connect_loopback(port);  // sends nothing
  // The 503 has to come without any request having been sent, so the limit is applied when the
  // connection is accepted.
  const auto busy = testing::parse_reply(testing::read_until_close(extra));
  ::close(extra);
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.reason, "Service Unavailable");
  EXPECT_EQ(busy.body, R"({"error":"overlay-server-busy"})");
  // The refused connection must not have taken a place or given back one it never had.
  EXPECT_EQ(state->server.active_connections.load(), 48);

  ::close(held.back());
  held.pop_back();
  // The server notices the close a little later, so the next request waits until the count shows a
  // free place.
  ASSERT_TRUE(eventually([&] { return state->server.active_connections.load() == 47; }));
  EXPECT_EQ(round_trip(port, get_request("/overlays", port)).status, 200);
  for (int fd : held) ::close(fd);
  EXPECT_TRUE(eventually([&] { return state->server.active_connections.load() == 0; }));
}

TEST_F(ServerTest, IdleAndSlowClientsDoNotKeepOthersOut) {
  auto c = config();
  c.read_timeout = 20s;
  c.request_deadline = 30s;
  start(c);
  // Far more connections than there are workers: some silent, some stuck in
  // the middle of their head, some in the middle of their body.
  std::vector<int> held;
  // The remainder of i by 3 picks the kind, which gives 50 of each: silent, cut off after "Ho" in
  // the head, or with 2 of 9 body bytes sent.
  for (int i = 0; i < 150; ++i) {
    const int fd = testing::connect_loopback(port);
    ASSERT_GE(fd, 0);
    if (i % 3 == 1) testing::send_all(fd, "GET /overlays HTTP/1.1\r\nHo");
    if (i % 3 == 2)
      testing::send_all(fd, "POST /overlays HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 9\r\n\r\nab");
    held.push_back(fd);
  }
  // The connection limit is left at its default here, so that default has to allow these 150 and
  // one more at a time for the requests below.
  ASSERT_TRUE(eventually([&] { return state->server.active_connections.load() == 150; }));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(round_trip(port, get_request("/overlays", port)).status, 200);
  for (int fd : held) ::close(fd);
  EXPECT_TRUE(eventually([&] { return state->server.active_connections.load() == 0; }));
}

TEST_F(ServerTest, RequestsAnsweredFromMemoryDoNotWaitForBusyWorkers) {
  auto c = config();
  // With a single worker, one blocked handler is enough to occupy them all.
  c.workers = 1;
  std::promise<void> entered, release;
  auto released = release.get_future().share();
  // Tells the test that the worker has arrived, then blocks until the test lets go. A promise can
  // be set just once, so the test may send only one request that reaches this handler.
  c.package_shell = [&](platform::App&, const LocalHttpRequest&) -> std::optional<LocalHttpResponse> {
    entered.set_value();
    released.wait();
    LocalHttpResponse r;
    r.content_type = "text/plain";
    r.body = "shell";
    return r;
  };
  start(c);
  const int waiting = testing::connect_loopback(port);
  testing::send_all(waiting, get_request("/overlay/package/x", port));
  // The requests below prove something only when the worker is already blocked, so the test waits
  // for the handler to be entered first.
  ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);

  // The only worker waits; pages, OPTIONS and the runtime-client list are
  // still answered.
  EXPECT_EQ(round_trip(port, get_request("/overlays", port)).status, 200);
  EXPECT_EQ(round_trip(port, get_request("/api/anything", port, {}, "OPTIONS")).status, 204);
  EXPECT_EQ(round_trip(port, get_request("/api/runtime/clients", port)).status, 200);

  // Frees the worker. The reply is read after this, which also shows that the handler has finished
  // with the promises it refers to.
  release.set_value();
  const auto reply = testing::parse_reply(testing::read_until_close(waiting));
  ::close(waiting);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "shell");
}

// A reply larger than the socket takes at once: a client that keeps up gets
// all of it; one that stops reading is cut at the send time-out while others
// are served.
TEST_F(ServerTest, LargeRepliesAreWrittenWithoutHoldingTheServer) {
  // One 8 MiB page, sent as stored to a client that accepts Brotli.
  std::string big(8u << 20, '\0');
  // Fills the page with a changing pattern so that lost or swapped parts show up. 7919 leaves 15
  // when divided by 26, so the text starts a, p, e and runs through all 26 letters before it
  // repeats.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7919 % 26);
  // The page points into the string above without copying it. Both sizes are the same because the
  // bytes are not really compressed; they just have to arrive unchanged.
  const EmbeddedPage page{"big.html", "text/html; charset=utf-8", reinterpret_cast<const unsigned char*>(big.data()),
                          big.size(), big.size()};
  const EmbeddedPageTable table{&page, 1};
  auto c = config();
  c.pages = &table;
  // Long enough for a reading client that a busy machine leaves waiting.
  c.send_timeout = 2s;
  start(c);
  const std::string request = get_request("/big.html", port, "Accept-Encoding: br\r\n");

  const auto whole = round_trip(port, request);
  ASSERT_EQ(whole.status, 200);
  // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of 8 MiB.
  EXPECT_TRUE(whole.body == big);

  const int stalled = testing::connect_loopback(port);
  // Nothing is read from this socket for now, so the buffers on both sides fill up and the server
  // cannot write the rest.
  testing::send_all(stalled, request);
  ASSERT_TRUE(eventually([&] { return state->server.active_connections.load() == 1; }));
  std::this_thread::sleep_for(100ms);  // the server has written what fits and waits
  // 100 ms is far below the send time-out of 2 s, so the connection must still be open, waiting
  // for room.
  EXPECT_EQ(state->server.active_connections.load(), 1);
  // HEAD on the same page is answered while the other reply is stuck, so a blocked write does not
  // hold up other connections.
  EXPECT_EQ(round_trip(port, get_request("/big.html", port, "Accept-Encoding: br\r\n", "HEAD")).status, 200);
  // Past the send time-out the stalled connection is closed: its place is given back.
  EXPECT_TRUE(eventually([&] { return state->server.active_connections.load() == 0; }));
  // Collects what the kernel had buffered before the cut, which must be less than the whole page.
  const std::string received = testing::read_until_close(stalled);
  ::close(stalled);
  EXPECT_LT(received.size(), big.size());
}

TEST_F(ServerTest, HostAndOriginAreCheckedBeforeTheBodyIsRead) {
  auto c = config();
  c.read_timeout = 20s;  // no time-out can end these requests first
  c.request_deadline = 30s;
  start(c);
  // The first case fails on Host; the second has a good Host and fails on Origin, so each check is
  // tested by itself.
  for (const std::string& header :
       {std::string("Host: evil.example"), "Host: " + host() + "\r\nOrigin: http://evil.example"}) {
    const int fd = testing::connect_loopback(port);
    ASSERT_GE(fd, 0);
    // Declares 100000 bytes but sends 3. A server that waited for the body would still be reading
    // when the test expects its 403, since the time-outs are 20 and 30 seconds.
    testing::send_all(fd, "POST /api/state HTTP/1.1\r\n" + header + "\r\nContent-Length: 100000\r\n\r\nabc");
    const auto reply = testing::parse_reply(testing::read_until_close(fd));
    ::close(fd);
    EXPECT_EQ(reply.status, 403) << header;
  }
}

TEST_F(ServerTest, RefusedRequestsGetAStatusLineAndAJsonBody) {
  auto c = config();
  // Two of the cases below and the silent client end by this time-out, so it is kept short.
  c.read_timeout = 200ms;
  start(c);
  const std::string h = "Host: " + host() + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string body;
  };
  // Repeated Host, Origin or Content-Length headers are refused even when one value is right or
  // both agree, so there is never a choice between them. Chunked bodies are refused outright. The
  // length of 3000000 is above the limit of 2097152 bytes and gives 413 from the header alone, as
  // no body follows. Input that merely stops too early gives 408 instead of 400.
  const Case cases[] = {
      {"our Host after a foreign one", "GET /overlays HTTP/1.1\r\nHost: evil.example\r\n" + h + "\r\n", 400,
       R"({"error":"bad-request","ok":false})"},
      {"two origins", "GET /overlays HTTP/1.1\r\n" + h + "Origin: http://" + host() + "\r\nOrigin: http://x\r\n\r\n",
       400, R"({"error":"bad-request","ok":false})"},
      {"two lengths", "POST /overlays HTTP/1.1\r\n" + h + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nx", 400,
       R"({"error":"bad-request","ok":false})"},
      {"length not a number", "POST /overlays HTTP/1.1\r\n" + h + "Content-Length: abc\r\n\r\n", 400,
       R"({"error":"bad-request","ok":false})"},
      {"negative length", "POST /overlays HTTP/1.1\r\n" + h + "Content-Length: -1\r\n\r\n", 400,
       R"({"error":"bad-request","ok":false})"},
      {"request line of one token", "GET\r\n" + h + "\r\n", 400, R"({"error":"bad-request","ok":false})"},
      {"chunked body", "POST /api/state HTTP/1.1\r\n" + h + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       400, R"({"error":"bad-request","ok":false})"},
      {"declared body too large", "POST /overlays HTTP/1.1\r\n" + h + "Content-Length: 3000000\r\n\r\n", 413,
       R"({"error":"request-too-large","ok":false})"},
      {"body shorter than declared", "POST /overlays HTTP/1.1\r\n" + h + "Content-Length: 10\r\n\r\nabc", 408,
       R"({"error":"request-timeout","ok":false})"},
      {"head not ended", "GET /overlays HTTP/1.1\r\n" + h, 408, R"({"error":"request-timeout","ok":false})"},
  };
  for (const auto& c : cases) {
    const auto r = round_trip(port, c.request);
    ASSERT_TRUE(r.replied) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.body, c.body) << c.what;
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8") << c.what;
  }
  // A connection that never sends a byte is closed without a reply.
  const auto silent = round_trip(port, "");
  EXPECT_FALSE(silent.replied);
}

TEST_F(ServerTest, TheBodyIsExactlyContentLengthBytes) {
  start();
  // The state route answers what it stored: only the declared bytes.
  const std::string body = R"({"a":1})";
  // The body is 7 bytes long, and the "garbage" after it arrives with the same request. If it were
  // taken in, the stored state and the reply would differ from the body.
  const auto r = round_trip(port, "PUT /api/state?sid=x HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\n\r\n" + body + "garbage");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, body);
}

TEST_F(ServerTest, OversizeRequestsAreRefusedCompleteOnesServed) {
  start();
  // Exactly 2 MiB in all, complete: served.
  const std::string head_start = "POST /overlays HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: ";
  // Works out the body that makes the whole request exactly 2 MiB: the head so far, 7 digits for
  // the length and 4 bytes for the two line ends are taken off. With a five-digit port the head so
  // far is 64 bytes, so the body is 2097152 - 64 - 7 - 4 = 2097077 bytes, which does have 7
  // digits.
  const std::size_t body = 2'097'152 - head_start.size() - 7 - 4;
  const std::string request = head_start + std::to_string(body) + "\r\n\r\n" + std::string(body, 'b');
  // Guards the sum above: a longer head or a length with another number of digits would move the
  // request off the limit.
  ASSERT_EQ(request.size(), 2'097'152u);
  EXPECT_EQ(round_trip(port, request).status, 200);
  // A head that never ends within 2 MiB: refused.
  const auto refused = round_trip(port, "GET /" + std::string(2'097'152 + 10, 'a'));
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, R"({"error":"request-too-large","ok":false})");
}

TEST_F(ServerTest, TricklingClientIsCutAtTheRequestDeadline) {
  auto c = config();
  c.request_deadline = 300ms;  // each read stays well within its 2 s
  start(c);
  const int fd = testing::connect_loopback(port);
  ASSERT_GE(fd, 0);
  const std::string request = get_request("/overlays", port);
  bool closed = false;
  std::string received;
  // At most 400 rounds of up to 50 ms each, so the test gives up after about 20 seconds if the
  // server never closes.
  for (std::size_t i = 0; i < 400 && !closed; ++i) {
    // Sends "GET /overl" one byte at a time and then x after x, so the path keeps growing. Each
    // byte arrives well before the read time-out, which leaves the deadline for the whole request
    // to end it.
    testing::send_all(fd, std::string(1, i < 10 ? request[i] : 'x'));  // the head never ends
    pollfd p{fd, POLLIN, 0};
    // The wait does two jobs: it spaces out the bytes and it notices the reply as soon as it
    // comes.
    if (::poll(&p, 1, 50) > 0) {
      char buf[256];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n > 0) received.append(buf, static_cast<std::size_t>(n));
      // 0 means that the server closed the connection, a negative value that it broke, for example
      // by a reset after a late byte. Both end the loop, and what was received before is kept.
      closed = n <= 0;
    }
  }
  ::close(fd);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(received.starts_with("HTTP/1.1 408 Request Timeout\r\n")) << received;
}

TEST_F(ServerTest, PollingPagesAreRecordedWithSecretsMasked) {
  start();
  round_trip(port, get_request("/overlay/chat?overlayId=chat&apiKey=sk-123", port, "User-Agent: OBS\r\n"));
  round_trip(port, get_request("/app.js", port));  // an asset: not recorded
  // A closed connection gives its place back just after the peer saw the close.
  ASSERT_TRUE(eventually([&] { return state->server.active_connections.load() == 0; }));
  const auto r = round_trip(port, get_request("/api/runtime/clients", port));
  ASSERT_EQ(r.status, 200);
  const auto v = nlohmann::json::parse(r.body);
  EXPECT_EQ(v["activeConnections"], 1);
  // One client, although three requests were made: neither the script nor the question for this
  // list is recorded.
  ASSERT_EQ(v["clientCount"], 1);
  const auto& client = v["clients"][0];
  EXPECT_EQ(client["route"], "/overlay/chat");
  // Just the value of the key is masked; its name and the other parameter stay readable.
  EXPECT_EQ(client["query"], "overlayId=chat&apiKey=***");
  EXPECT_EQ(client["userAgent"], "OBS");
  EXPECT_EQ(client["localAddr"], host());
  EXPECT_TRUE(client["remoteAddr"].get<std::string>().starts_with("127.0.0.1:"));
  // Searches the whole reply, as the key might also turn up in a field not checked above.
  EXPECT_EQ(r.body.find("sk-123"), std::string::npos);
}

TEST_F(ServerTest, LogAndStatusAfterStart) {
  EXPECT_EQ(get_local_domain_status(app)["active"], false);
  start();
  const auto log = log_text();
  // The leading space is the one after the time stamp, so the message has to start right there.
  EXPECT_NE(log.find(" starting overlay server\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" listening on 127.0.0.1:" + std::to_string(port) + "\n"), std::string::npos) << log;
  // The first message is written before the port is bound, the second after it.
  EXPECT_LT(log.find("starting"), log.find("listening"));
  const auto status = get_local_domain_status(app);
  EXPECT_EQ(status["active"], true);
  EXPECT_EQ(status["lastError"], "");
}

// The listening socket and every accepted one are close-on-exec: a process
// the program starts (its web views among them) would otherwise keep the port
// bound after the program itself has ended.
TEST_F(ServerTest, ItsSocketsAreNotHandedToStartedProcesses) {
  start();
  const int client = testing::connect_loopback(port);  // sends nothing: the server holds it open
  ASSERT_GE(client, 0);
  // The accepted socket does not exist until the server has taken the connection, so looking
  // earlier could miss it.
  ASSERT_TRUE(eventually([&] { return state->server.active_connections.load() == 1; }));
  int listening = 0;
  int accepted = 0;
  // The server runs inside the test process, so its descriptors are listed here together with
  // those of the test.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in local{};
    socklen_t len = sizeof local;
    // Files, pipes and sockets of other families are passed over. This includes the descriptor
    // that the directory listing itself uses.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) continue;
    // Both server sockets have the server's port as their local port. The test's client has it as
    // the remote port instead, so it is dropped here.
    if (ntohs(local.sin_port) != port) continue;
    sockaddr_in peer{};
    // The call above overwrites the length, so it is set again before the next use.
    len = sizeof peer;
    // A peer address exists only for a connected socket, which tells the accepted socket from the
    // listening one.
    ++(::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 ? accepted : listening);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd << " would be inherited";
  }
  EXPECT_GE(listening, 1);
  EXPECT_EQ(accepted, 1);
  ::close(client);
}

TEST_F(ServerTest, FailedAcceptIsNotedAndTheServerGoesOn) {
#if defined(VELMO_SANITIZED)
  // The undefined-behaviour sanitizer checks a polymorphic object it has not
  // met before by writing its vtable through a pipe; with no descriptor left
  // the pipe cannot be made and a sound object is reported as having an
  // "invalid vptr" (Asio's service look-up is the first to meet one). The
  // server cannot leave the sanitizer a descriptor that accept would not
  // take, so this check runs in the normal build only.
  GTEST_SKIP() << "the sanitizer's vptr check needs free descriptors";
#endif
  start();
  // The client's socket exists before the descriptors run out, so only the
  // server's accept finds none left.
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // A lower limit means fewer copies are needed to use it up. Only the soft limit changes, so it
  // can be raised again afterwards.
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> fillers;
  // Each copy takes one more descriptor until none is left. They are copies of a socket that
  // already exists, so nothing else has to be opened.
  for (int fd; (fd = ::dup(client)) >= 0;) fillers.push_back(fd);  // stops at the limit
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Succeeds without an accept, because the kernel finishes the handshake and queues the
  // connection for the listening socket.
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The status is read from memory, so it can be polled while no descriptor is free.
  const bool noted = eventually([&] { return get_local_domain_status(app)["lastError"] != ""; });
  // Descriptors and limit are given back before the check below, since a failed ASSERT leaves the
  // test at once and would pass the shortage on to later tests. The copies share one connection,
  // which stays open as long as the client itself does.
  for (int fd : fillers) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(noted);
  EXPECT_EQ(get_local_domain_status(app)["lastError"], "Too many open files");
  // A failed accept is noted as the last error but does not count as the server having stopped.
  EXPECT_EQ(get_local_domain_status(app)["active"], true);

  // The waiting connection is taken once descriptors are free again.
  testing::send_all(client, get_request("/overlays", port));
  const auto reply = testing::parse_reply(testing::read_until_close(client));
  ::close(client);
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(log_text().find(" incoming failed: Too many open files\n"), std::string::npos);
}

TEST_F(ServerTest, PortInUseGivesBindFailedAndTheStatusShowsIt) {
  // Takes a port first, so that the server is sure to find it in use. The port in the address is
  // 0, so the system picks one.
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  // Asks which port was picked; the config below needs that number in host byte order.
  socklen_t len = sizeof addr;
  ::getsockname(taken, reinterpret_cast<sockaddr*>(&addr), &len);

  auto c = config();
  c.port = ntohs(addr.sin_port);
  auto s = run_overlay_server(app, c);
  // The start itself still succeeds; the failed bind is reported by wait_listening below.
  ASSERT_TRUE(s);
  EXPECT_FALSE((*s)->wait_listening());
  (*s)->stop();
  ::close(taken);

  const auto log = log_text();
  EXPECT_NE(log.find(" starting overlay server\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" bind failed: Address already in use\n"), std::string::npos) << log;
  // The log must not claim that the server listens after the bind has failed.
  EXPECT_EQ(log.find("listening on"), std::string::npos);
  const auto status = get_local_domain_status(app);
  EXPECT_EQ(status["active"], false);
  // The status carries the same system text as the log, without the "bind failed" in front.
  EXPECT_EQ(status["lastError"], "Address already in use");
}

}  // namespace
}  // namespace velmo
