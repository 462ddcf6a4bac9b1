// Reading one request from the bytes as they arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlay_server/http_text.h"
#include "overlay_server/request_reader.h"

namespace velmo {
namespace {

// Feeds the pieces in order; the state after the last one.
RequestState feed_all(RequestReader& r, const std::vector<std::string>& pieces) {
  RequestState s = RequestState::NeedMore;
  for (const auto& p : pieces) s = r.feed(p);
  return s;
}

TEST(RequestReader, CompletesOnlyWhenHeadAndDeclaredBodyHaveArrived) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    RequestState want;
    std::string body;
  };
  const Case cases[] = {
      {"head split across reads", {"GET / HT", "TP/1.1\r\nHost: x\r", "\n\r", "\n"}, RequestState::Complete, ""},
      {"head not ended", {"GET / HTTP/1.1\r\nHost: x\r\n"}, RequestState::NeedMore, ""},
      {"body shorter than declared", {"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc"}, RequestState::NeedMore, ""},
      {"body arriving later", {"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", "de"}, RequestState::Complete,
       "abcde"},
      {"name in any case", {"POST /a HTTP/1.1\r\ncOnTeNt-LeNgTh: 2\r\n\r\nhi"}, RequestState::Complete, "hi"},
      {"bad value skipped, later one counts",
       {"POST /a HTTP/1.1\r\nContent-Length: abc\r\nContent-Length: 3\r\n\r\nxy"}, RequestState::NeedMore, ""},
      {"first valid value wins", {"POST /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 9\r\n\r\nx"},
       RequestState::Complete, "x"},
      {"leading plus", {"POST /a HTTP/1.1\r\nContent-Length: +5\r\n\r\n12345"}, RequestState::Complete, "12345"},
      {"blanks around the value", {"POST /a HTTP/1.1\r\n Content-Length :  2 \r\n\r\nok"}, RequestState::Complete,
       "ok"},
      {"negative value is no length", {"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n"}, RequestState::Complete, ""},
      {"value past 64 bits is no length",
       {"POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n"}, RequestState::Complete, ""},
      {"bytes after the body stay in it", {"POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nabcdef"},
       RequestState::Complete, "abcdef"},
  };
  for (const auto& c : cases) {
    RequestReader r;
    EXPECT_EQ(feed_all(r, c.pieces), c.want) << c.what;
    if (c.want == RequestState::Complete) {
      const auto req = r.parse();
      ASSERT_TRUE(req) << c.what;
      EXPECT_EQ(req->body, c.body) << c.what;
    }
  }
}

TEST(RequestReader, SizeLimitAppliesOnlyToIncompleteRequests) {
  const std::string head = "POST /u HTTP/1.1\r\nContent-Length: ";
  // Exactly 2 MiB in all, complete: served.
  {
    const std::size_t body = kRequestSizeLimit - head.size() - 7 - 4;
    std::string req = head + std::to_string(body) + "\r\n\r\n";
    ASSERT_EQ(req.size() + body, kRequestSizeLimit);
    RequestReader r;
    EXPECT_EQ(r.feed(req), RequestState::NeedMore);
    RequestState s = RequestState::NeedMore;
    for (std::size_t sent = 0; sent < body; sent += kReadChunk)
      s = r.feed(std::string(std::min(kReadChunk, body - sent), 'b'));
    EXPECT_EQ(s, RequestState::Complete);
  }
  // No head after more than 2 MiB: dropped.
  {
    RequestReader r;
    RequestState s = r.feed("GET /");
    while (s == RequestState::NeedMore) s = r.feed(std::string(kReadChunk, 'a'));
    EXPECT_EQ(s, RequestState::TooLarge);
  }
  // A declared body that can never fit: dropped once past the limit.
  {
    RequestReader r;
    RequestState s = r.feed("POST /u HTTP/1.1\r\nContent-Length: 3000000\r\n\r\n");
    while (s == RequestState::NeedMore) s = r.feed(std::string(kReadChunk, 'a'));
    EXPECT_EQ(s, RequestState::TooLarge);
  }
}

TEST(RequestParse, RequestLineTargetAndHeaders) {
  const auto req = parse_local_http_request(
      "get  /overlay%2Fchat%3Fx+y?since=1&q=%41 HTTP/1.1\r\n"
      "Host:  127.0.0.1:18991 \r\n"
      "X-Thing: first\r\n"
      "x-thing: second\r\n"
      "no colon line\r\n"
      "Empty:\r\n\r\nBODY");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->method, "GET");
  EXPECT_EQ(req->target, "/overlay%2Fchat%3Fx+y?since=1&q=%41");
  EXPECT_EQ(req->path, "/overlay/chat?x y");
  EXPECT_EQ(req->query, "since=1&q=%41");
  EXPECT_EQ(req->headers.at("host"), "127.0.0.1:18991");
  EXPECT_EQ(req->headers.at("x-thing"), "second");
  EXPECT_EQ(req->headers.at("empty"), "");
  EXPECT_EQ(req->headers.size(), 3u);
  EXPECT_EQ(req->body, "BODY");
}

TEST(RequestParse, RequestLineNeedsTwoTokens) {
  EXPECT_FALSE(parse_local_http_request("GET\r\n\r\n"));
  EXPECT_FALSE(parse_local_http_request("\r\n\r\n"));
  const auto lone = parse_local_http_request("OPTIONS *\r\n\r\n");
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->path, "*");
  EXPECT_EQ(lone->query, "");
}

TEST(RequestParse, InvalidBytesInTheHeadBecomeReplacementCharacters) {
  const auto req = parse_local_http_request("GET /a HTTP/1.1\r\nUser-Agent: x\xFFy\r\n\r\n");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->headers.at("user-agent"), "x\xEF\xBF\xBDy");
}

TEST(Utf8Lossy, EachMaximalInvalidSubpartBecomesOneReplacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                      // truncated 3-byte sequence: one U+FFFD
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: three
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(utf8_lossy(in), want);
}

TEST(TrimWhite, UnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_white(" \t\xC2\xA0x y\xE3\x80\x80\r\n"), "x y");
  EXPECT_EQ(trim_white("   "), "");
}

}  // namespace
}  // namespace velmo
