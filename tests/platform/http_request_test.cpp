#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_request.h"
#include "tests/fakes/loopback_server.h"
#include "tests/fakes/sounds/sound_server.h"

namespace velmo::platform {
namespace {

using testing::FakeSoundReply;
using testing::FakeSoundServer;

// A request to the loopback stand-in: no proxy of the machine, and a bound
// on the whole exchange so that a fault cannot hang the test.
HttpRequest request_to(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  request.proxy = "";
  request.limits.total_timeout = std::chrono::seconds(20);
  return request;
}

TEST(HttpRequest, CapturesTheHeadOfTheFinalResponse) {
  FakeSoundServer server;
  server.set("/moved", {302, {{"Location", "/final"}, {"X-Old", "gone"}}, "moved"});
  server.set("/final", {200, {{"ETag", "\"v1\""}, {"X-Two", " padded \t"}}, "hello"});
  HttpRequest request = request_to(server.url("/moved"));
  request.follow_redirects = true;
  request.max_redirects = 5;

  const HttpReply reply = run_http_request(request);

  ASSERT_EQ(reply.end, HttpEnd::Complete) << reply.error_text;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "hello");
  // Names are looked up without regard to case. The quotes belong to the ETag value and are kept,
  // while blanks around a value are removed, as the next header shows.
  EXPECT_EQ(http_header_value(reply.headers, "ETAG"), "\"v1\"");
  EXPECT_EQ(http_header_value(reply.headers, "x-two"), "padded");
  EXPECT_EQ(http_header_value(reply.headers, "X-Old"), std::nullopt);  // the redirect's head is gone
  // The list itself keeps each name in the spelling the server sent; only the lookup ignores case.
  EXPECT_NE(
      std::find(reply.headers.begin(), reply.headers.end(), std::pair<std::string, std::string>("X-Two", "padded")),
      reply.headers.end());
}

// A cap of 0 means no limit, and a body of exactly the cap is still complete. One byte too many
// ends in two ways: as TooLarge when the excess shows during the transfer, or as Failed when the
// declared length is refused beforehand.
TEST(HttpRequest, BodyCapEndsTheTransfer) {
  FakeSoundServer server;
  const std::string body(1000, 'x');
  server.set("/big", {200, {}, body});
  struct Case {
    std::size_t cap;
    bool refuse_declared;
    HttpEnd end;
  };
  for (const Case& c : std::vector<Case>{{0, false, HttpEnd::Complete},
                                         {1000, false, HttpEnd::Complete},
                                         {1000, true, HttpEnd::Complete},
                                         {999, false, HttpEnd::TooLarge},
                                         {999, true, HttpEnd::Failed}}) {
    HttpRequest request = request_to(server.url("/big"));
    request.limits.max_body_bytes = c.cap;
    request.limits.refuse_declared_oversize = c.refuse_declared;
    const HttpReply reply = run_http_request(request);
    EXPECT_EQ(reply.end, c.end) << c.cap << " " << c.refuse_declared << " " << reply.error_text;
    if (c.end == HttpEnd::Complete) {
      EXPECT_EQ(reply.body, body);
    }
    // Also holds for the transfers that were cut off: the part of the body that is kept does not
    // exceed the cap.
    EXPECT_LE(reply.body.size(), c.cap == 0 ? body.size() : c.cap);
  }
}

TEST(HttpRequest, OnlyHttpAndHttpsAreReachedAlsoByRedirects) {
  FakeSoundServer server;
  server.set("/to-file", {302, {{"Location", "file:///etc/passwd"}}, ""});
  server.set("/to-gopher", {302, {{"Location", "gopher://127.0.0.1:" + std::to_string(server.port()) + "/"}}, ""});
  server.set("/plain", {200, {}, "plain"});
  struct Case {
    std::string url;
    bool https_only;
  };
  // The first two addresses are refused directly and the next two only as redirect targets, so the
  // limit has to apply to both. The last is plain HTTP, refused solely because https_only is set.
  for (const Case& c : std::vector<Case>{{"file:///etc/hostname", false},
                                         {"gopher://127.0.0.1:" + std::to_string(server.port()) + "/", false},
                                         {server.url("/to-file"), false},
                                         {server.url("/to-gopher"), false},
                                         {server.url("/plain"), true}}) {
    HttpRequest request = request_to(c.url);
    request.https_only = c.https_only;
    request.follow_redirects = true;
    request.max_redirects = 5;
    const HttpReply reply = run_http_request(request);
    EXPECT_EQ(reply.end, HttpEnd::Failed) << c.url;
    // The kind of fault matters: a failed connection or an unreadable file would also end as
    // Failed, but would mean that the address had been tried.
    EXPECT_EQ(reply.fault, HttpFault::Protocol) << c.url << ": " << reply.error_text;
    EXPECT_TRUE(reply.body.empty()) << c.url;
  }
  // The stand-in saw only the two redirecting requests, never a follow-up.
  EXPECT_EQ(server.heads().size(), 2U);
}

TEST(HttpRequest, TotalTimeOutEndsAStalledExchange) {
  // Takes the request and never answers, until the client gives up.
  testing::LoopbackServer silent([](int fd) {
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    // The loop ends when the client closes the connection, since recv then returns 0. The 30
    // seconds for poll keep the server thread from waiting forever if that does not happen.
    while (::poll(&p, 1, 30000) > 0 && ::recv(fd, buf, sizeof buf, 0) > 0) {
    }
    ::close(fd);
  });
  HttpRequest request = request_to("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
  // Replaces the 20 seconds set by request_to, so the client gives up long before the server
  // would.
  request.limits.total_timeout = std::chrono::milliseconds(200);

  const HttpReply reply = run_http_request(request);

  EXPECT_EQ(reply.end, HttpEnd::Failed);
  EXPECT_EQ(reply.fault, HttpFault::TimedOut) << reply.error_text;
  EXPECT_FALSE(reply.error_text.empty());
}

TEST(HttpRequest, AddressCheckJudgesEveryConnection) {
  FakeSoundServer server;
  server.set("/ok", {200, {}, "ok"});
  // The server is shared by both rounds, so the count at the end covers the refused and the
  // permitted request together.
  for (const bool allow : {false, true}) {
    HttpRequest request = request_to(server.url("/ok"));
    int asked = 0;
    request.address_allowed = [&asked, allow](const sockaddr* address, socklen_t) {
      ++asked;
      return allow && (address->sa_family == AF_INET || address->sa_family == AF_INET6);
    };
    const HttpReply reply = run_http_request(request);
    // At least one call is required, not exactly one, because the callback is asked for each
    // connection and not for each request.
    EXPECT_GE(asked, 1);
    EXPECT_EQ(reply.end, allow ? HttpEnd::Complete : HttpEnd::Failed) << reply.error_text;
    EXPECT_EQ(reply.body, allow ? "ok" : "");
  }
  EXPECT_EQ(server.heads().size(), 1U);  // the refused connection was never opened
}

TEST(HttpRequest, DeclinedBodyIsNotRead) {
  FakeSoundServer server;
  server.set("/missing", {404, {{"Content-Type", "text/plain"}}, "not here"});
  HttpRequest request = request_to(server.url("/missing"));
  long seen_status = 0;
  std::optional<std::string> seen_type;
  // Called once the status and headers are known and before the body is taken. Returning false
  // ends the exchange.
  request.accept_body = [&](long status, const HttpHeaders& headers) {
    seen_status = status;
    seen_type = http_header_value(headers, "content-type");
    return false;
  };

  const HttpReply reply = run_http_request(request);

  // Declining is an outcome of its own, distinct from Failed, and the status already received
  // stays in the reply.
  EXPECT_EQ(reply.end, HttpEnd::Stopped);
  EXPECT_EQ(seen_status, 404);
  EXPECT_EQ(seen_type, "text/plain");
  EXPECT_EQ(reply.status, 404);
  EXPECT_TRUE(reply.body.empty());
}

// The length header is not in the list given to the request, so the 5 found below must have been
// derived from the body "hello".
TEST(HttpRequest, PostSendsItsHeadersAndBodyLength) {
  FakeSoundServer server;
  server.set("/post", {200, {}, "done"});
  HttpRequest request = request_to(server.url("/post"));
  request.method = HttpMethod::Post;
  request.headers = {"X-Key: one", "Expect:"};
  request.body = "hello";
  request.user_agent = "Tester/1";

  const HttpReply reply = run_http_request(request);

  ASSERT_EQ(reply.end, HttpEnd::Complete) << reply.error_text;
  EXPECT_EQ(reply.body, "done");
  const auto heads = server.heads();
  // Checked with ASSERT because the lines below read heads[0], which does not exist if no request
  // arrived.
  ASSERT_EQ(heads.size(), 1U);
  EXPECT_TRUE(heads[0].starts_with("POST /post HTTP/1.1")) << heads[0];
  EXPECT_NE(heads[0].find("X-Key: one"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("User-Agent: Tester/1"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("Content-Length: 5"), std::string::npos) << heads[0];
}

}  // namespace
}  // namespace velmo::platform
