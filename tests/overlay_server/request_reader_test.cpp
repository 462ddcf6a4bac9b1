// Reading one request from the bytes as they arrive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "overlay_server/request_reader.h"
#include "routes/http_text.h"
#include "store/text.h"

namespace velmo {
namespace {

// What the reader made of a request: its state and, when complete, the request.
struct Outcome {
  // Holds the answer to the last feed only; with no pieces at all it stays NeedMore.
  RequestState state = RequestState::NeedMore;
  std::optional<LocalHttpRequest> request;
};

// Feeding goes on even after a final state, so comparing outcomes also checks that later bytes
// don't change a decision already made. The pieces are views, and the text behind them has to
// outlive the call.
Outcome feed_pieces(const std::vector<std::string_view>& pieces) {
  RequestReader r;
  Outcome o;
  for (auto p : pieces) o.state = r.feed(p);
  o.request = r.take();
  return o;
}

// The states must match and both sides must have a request or both lack one; the fields are
// compared only when both are there.
bool same(const Outcome& a, const Outcome& b) {
  if (a.state != b.state || a.request.has_value() != b.request.has_value()) return false;
  if (!a.request) return true;
  const auto& x = *a.request;
  const auto& y = *b.request;
  return x.method == y.method && x.target == y.target && x.path == y.path && x.query == y.query &&
         x.headers == y.headers && x.body == y.body;
}

struct ReaderCase {
  const char* what;
  std::string bytes;
  RequestState want;
  std::string body;  // when complete
};

// Every request below, in one read, gives `want`; the table is also fed
// split at every byte position and one byte at a time.
const std::vector<ReaderCase>& reader_cases() {
  // Static, so the returned reference and the views that the tests take into the bytes stay valid.
  // The last two rows bound the size check from both ends: 2097152 is the limit by itself, so the
  // head pushes the total over it, and 18446744073709551615 is the largest 64-bit value, where
  // adding the head size would wrap around to a small number. One more no longer fits in 64 bits
  // and is a bad request instead.
  static const std::vector<ReaderCase> cases = {
      {"head only", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", RequestState::Complete, ""},
      {"head not ended", "GET / HTTP/1.1\r\nHost: x\r\n", RequestState::NeedMore, ""},
      {"body shorter than declared", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", RequestState::NeedMore, ""},
      {"body as declared", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde", RequestState::Complete, "abcde"},
      {"name in any case", "POST /a HTTP/1.1\r\ncOnTeNt-LeNgTh: 2\r\n\r\nhi", RequestState::Complete, "hi"},
      {"leading plus", "POST /a HTTP/1.1\r\nContent-Length: +5\r\n\r\n12345", RequestState::Complete, "12345"},
      {"blanks around the value", "POST /a HTTP/1.1\r\n Content-Length :  2 \r\n\r\nok", RequestState::Complete, "ok"},
      {"zero length", "POST /a HTTP/1.1\r\nContent-Length: 0\r\n\r\n", RequestState::Complete, ""},
      {"bytes after the body are not part of it", "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nabcdef",
       RequestState::Complete, "ab"},
      {"no length: no body", "POST /a HTTP/1.1\r\nHost: x\r\n\r\nabc", RequestState::Complete, ""},
      {"bare newlines end lines", "GET /a HTTP/1.1\nHost: x\n\r\n\r\n", RequestState::Complete, ""},
      {"value that is not a number", "POST /a HTTP/1.1\r\nContent-Length: abc\r\n\r\n", RequestState::BadRequest, ""},
      {"negative value", "POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", RequestState::BadRequest, ""},
      {"value past 64 bits", "POST /a HTTP/1.1\r\nContent-Length: 18446744073709551616\r\n\r\n",
       RequestState::BadRequest, ""},
      {"empty value", "POST /a HTTP/1.1\r\nContent-Length:\r\n\r\n", RequestState::BadRequest, ""},
      {"digits and more", "POST /a HTTP/1.1\r\nContent-Length: 2x\r\n\r\nab", RequestState::BadRequest, ""},
      {"two lengths, even equal", "POST /a HTTP/1.1\r\nContent-Length: 1\r\ncontent-length: 1\r\n\r\nx",
       RequestState::BadRequest, ""},
      {"a bad length before a good one", "POST /a HTTP/1.1\r\nContent-Length: abc\r\nContent-Length: 3\r\n\r\nxyz",
       RequestState::BadRequest, ""},
      {"two hosts", "GET / HTTP/1.1\r\nHost: evil.example\r\nHOST: 127.0.0.1:18991\r\n\r\n", RequestState::BadRequest,
       ""},
      {"two origins", "GET / HTTP/1.1\r\nOrigin: http://a\r\nOrigin: http://b\r\n\r\n", RequestState::BadRequest, ""},
      {"chunked body", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       RequestState::BadRequest, ""},
      {"any transfer coding, also beside a length",
       "POST /a HTTP/1.1\r\nContent-Length: 3\r\ntransfer-encoding: identity\r\n\r\nabc", RequestState::BadRequest, ""},
      {"other headers may repeat", "GET / HTTP/1.1\r\nX-A: 1\r\nX-A: 2\r\n\r\n", RequestState::Complete, ""},
      {"request line of one token", "GET\r\nHost: x\r\n\r\n", RequestState::BadRequest, ""},
      {"empty request line", "\r\n\r\n", RequestState::BadRequest, ""},
      {"declared body beyond the limit", "POST /a HTTP/1.1\r\nContent-Length: 2097152\r\n\r\n", RequestState::TooLarge,
       ""},
      {"huge declared body", "POST /a HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\n", RequestState::TooLarge,
       ""},
  };
  return cases;
}

TEST(RequestReader, OneReadGivesTheExpectedState) {
  for (const auto& c : reader_cases()) {
    const auto o = feed_pieces({c.bytes});
    EXPECT_EQ(o.state, c.want) << c.what;
    // A request is handed out exactly when the state is Complete. ASSERT leaves the whole test, so
    // the rows after a failing one are not tried.
    ASSERT_EQ(o.request.has_value(), c.want == RequestState::Complete) << c.what;
    if (o.request) {
      EXPECT_EQ(o.request->body, c.body) << c.what;
    }
  }
}

TEST(RequestReader, EverySplitPointGivesTheSameResult) {
  for (const auto& c : reader_cases()) {
    const std::string_view bytes = c.bytes;
    const auto whole = feed_pieces({bytes});
    // Both ends are included, so the first or the second piece is empty once for each row. An
    // empty feed must neither finish a request nor disturb one that is finished.
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
      ASSERT_TRUE(same(feed_pieces({bytes.substr(0, at), bytes.substr(at)}), whole)) << c.what << " split at " << at;
    }
    // One byte at a time puts a boundary inside every line break, header name and number at once,
    // which no single split does.
    std::vector<std::string_view> bytewise;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
    EXPECT_TRUE(same(feed_pieces(bytewise), whole)) << c.what << " one byte at a time";
  }
}

TEST(RequestReader, TheHeadIsThereBeforeTheBody) {
  RequestReader r;
  EXPECT_FALSE(r.started());
  // The piece stops one byte short of the blank line's end, so the head can't be recognised yet
  // although all its header lines have arrived. The next piece brings that "\n" together with half
  // of the body.
  EXPECT_EQ(r.feed("POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r"), RequestState::NeedMore);
  EXPECT_TRUE(r.started());
  EXPECT_EQ(r.head(), nullptr);
  EXPECT_EQ(r.feed("\nab"), RequestState::NeedMore);
  ASSERT_NE(r.head(), nullptr);
  EXPECT_EQ(r.head()->headers.at("host"), "h");
  // Asking too early gives nothing and leaves the reader intact: the two bytes it already holds
  // are still in the final body.
  EXPECT_FALSE(r.take());
  EXPECT_EQ(r.feed("cd"), RequestState::Complete);
  EXPECT_EQ(r.take()->body, "abcd");
}

TEST(RequestReader, SizeLimit) {
  const std::string head = "POST /u HTTP/1.1\r\nContent-Length: ";
  // Exactly 2 MiB in all, complete: served.
  {
    // The 7 is the number of digits in the body length and the 4 is the two line breaks that end
    // the head. Here head has 34 bytes, so body is 2097152 - 34 - 11 = 2097107, which does have
    // seven digits. The assertion below catches a change to the limit or the head that would alter
    // that count.
    const std::size_t body = kRequestSizeLimit - head.size() - 7 - 4;
    std::string req = head + std::to_string(body) + "\r\n\r\n";
    ASSERT_EQ(req.size() + body, kRequestSizeLimit);
    RequestReader r;
    EXPECT_EQ(r.feed(req), RequestState::NeedMore);
    RequestState s = RequestState::NeedMore;
    // The last chunk is cut to what is left, since a full one could run past the declared body. s
    // ends up with the state after that chunk.
    for (std::size_t sent = 0; sent < body; sent += kReadChunk)
      s = r.feed(std::string(std::min(kReadChunk, body - sent), 'b'));
    EXPECT_EQ(s, RequestState::Complete);
    EXPECT_EQ(r.take()->body.size(), body);
  }
  // One byte more declared: refused as soon as the head is there.
  {
    // 2097108 still has seven digits, so the total is the limit plus one. No body byte is sent:
    // the declared length alone decides.
    const std::size_t body = kRequestSizeLimit - head.size() - 7 - 4 + 1;
    RequestReader r;
    EXPECT_EQ(r.feed(head + std::to_string(body) + "\r\n\r\n"), RequestState::TooLarge);
  }
  // No head after more than 2 MiB.
  {
    // No line ever ends here, so there is no declared length to go by and only the bytes received
    // so far can stop the reader. The loop relies on that to finish.
    RequestReader r;
    RequestState s = r.feed("GET /");
    while (s == RequestState::NeedMore) s = r.feed(std::string(kReadChunk, 'a'));
    EXPECT_EQ(s, RequestState::TooLarge);
  }
}

TEST(RequestParse, RequestLineTargetAndHeaders) {
  // The target is divided at its first literal "?" and only then is the path decoded, so "%3F"
  // ends up in the path and starts no query. The query stays encoded. The method is upper-cased, a
  // run of spaces counts as one gap, and a repeated header keeps its last value. The line without
  // a colon is skipped, which leaves host, x-thing and empty as the three headers.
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
  EXPECT_EQ(req->body, "");  // no Content-Length: no body
}

// The HTTP version is not required: a method and a target are enough. "*" is kept as a path
// although it has no leading slash.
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

// The number of replacements depends on how far a sequence could still have been valid. E2 82 is a
// proper start of a three-byte character, so both bytes share one mark. After ED the byte A0 is
// not allowed, so each of the three bytes fails alone. C0 can't begin any character and AF can't
// stand by itself, which makes two.
TEST(Utf8Lossy, EachMaximalInvalidSubpartBecomesOneReplacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated 3-byte sequence: one U+FFFD
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: three
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(utf8_lossy(in), want);
}

// C2 A0 is the no-break space and E3 80 80 the ideographic space, so trimming has to recognise
// whole characters, not single bytes. The space between x and y stays.
TEST(TrimWhite, UnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_white(" \t\xC2\xA0x y\xE3\x80\x80\r\n"), "x y");
  EXPECT_EQ(trim_white("   "), "");
}

}  // namespace
}  // namespace velmo
