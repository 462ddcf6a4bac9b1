// Reading requests and describing replies: percent-decoding, query values,
// content types, byte ranges, safe file names and JSON replies.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "overlay_server/safe_file_name.h"
#include "routes/request_helpers.h"

namespace velmo {
namespace {

using nlohmann::json;

// An escape counts only when two hex digits follow the percent sign; otherwise the sign stays and
// reading goes on behind it. "%-1" is there because a general number parser could accept the
// minus. The decoded bytes are then made valid UTF-8: "%FF" gives the lone byte FF, which comes
// out as the three bytes of U+FFFD.
TEST(PercentDecode, DecodesEscapesAndPlusAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"%41%42", "AB"},
      {"%4", "%4"},
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%C3%A9", "\xC3\xA9"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%-1", "%-1"},
      // a letter then a multi-byte character
      {"%a\xC3\xA9", "%a\xC3\xA9"},
      {"a+b", "a b"},
      {"%2F%3f", "/?"},
      // a raw invalid byte becomes U+FFFD too
      {"\xC3", "\xEF\xBF\xBD"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(percent_decode(in), want) << in;
}

// Pairs are split before they are decoded, so "%26" inside a value gives a plain "&" and does not
// start a new pair, while the name "%73ince" still matches "since". Only the first "=" divides a
// pair, which leaves "1=2" as a value. A name without "=" is present with an empty value, and that
// differs from nullopt, the answer for an absent name.
TEST(QueryValue, FirstDecodedMatchWinsAndCaseMatters) {
  struct Case {
    std::string query, name;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"a=1&a=2", "a", "1"},
      {"Since=5", "since", std::nullopt},
      {"x", "x", ""},
      {"%73ince=5", "since", "5"},
      {"q=a+b%21", "q", "a b!"},
      {"", "a", std::nullopt},
      {"&&a=&b=2", "a", ""},
      {"a=1=2", "a", "1=2"},
      {"b=1&a=x%26y", "a", "x&y"},
  };
  for (const auto& c : cases) EXPECT_EQ(query_value(c.query, c.name), c.want) << c.query << " / " << c.name;
}

// The pointer may be null, for an option that is not there at all. Values of another type are not
// converted: the number 5 gives the fallback and not "5".
TEST(OptionString, TrimmedNonBlankStringOrFallback) {
  const json abc = "  abc \t", blank = "   ", five = 5, null = nullptr;
  EXPECT_EQ(option_string(&abc, "fb"), "abc");
  EXPECT_EQ(option_string(&blank, "fb"), "fb");
  EXPECT_EQ(option_string(&five, "fb"), "fb");
  EXPECT_EQ(option_string(&null, "fb"), "fb");
  EXPECT_EQ(option_string(nullptr, "fb"), "fb");
}

// nullopt means that the query has no events parameter, an empty list that it has one naming
// nothing, so callers can tell the two apart. Trimming comes after decoding, as "%20gift" shows.
TEST(QueryEvents, SplitsTrimsAndDropsEmptyPieces) {
  using List = std::vector<std::string>;
  EXPECT_EQ(query_events("events=comment,%20gift,,like"), (List{"comment", "gift", "like"}));
  EXPECT_EQ(query_events("events="), List{});
  EXPECT_EQ(query_events("since=3"), std::nullopt);
}

TEST(ExtensionOf, AfterTheLastDotInLowerCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"Song.MP3", "mp3"}, {"archive.tar.gz", "gz"}, {"README", ""}, {"name.", ""}, {".webm", "webm"}, {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(extension_of(in), want) << in;
}

// The lookup ignores case and the query part. A suffix outside the table, such as "htm", or a name
// without a dot gets the generic binary type.
TEST(MimeType, BySuffixAfterDroppingTheQuery) {
  const std::pair<std::string, std::string> cases[] = {
      {"/A/B.PNG", "image/png"},
      {"x.png?v=1", "image/png"},
      {"page.htm", "application/octet-stream"},
      {"file.lottie", "application/json"},
      {"ab", "application/octet-stream"},
      {"index.html", "text/html; charset=utf-8"},
      {"a.js", "application/javascript; charset=utf-8"},
      {"a.css", "text/css; charset=utf-8"},
      {"a.jpeg", "image/jpeg"},
      {"a.svg", "image/svg+xml"},
      {"a.woff2", "font/woff2"},
      {"a.mp3", "audio/mpeg"},
      {"a.wav", "audio/wav"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(mime_type_for_path(in), want) << in;
}

// The pair holds the first and last byte positions, both inclusive, so the last one can be at most
// total - 1. With 1000 bytes, "-100" means the final hundred, 900 to 999; a suffix longer than the
// body starts at 0, and an end past the body is pulled back to 999. A start at or past the total
// is no range, which also rules out every range of an empty body.
TEST(RangeHeader, OneRangeWithinTheLength) {
  using R = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
  struct Case {
    std::string value;
    std::uint64_t total;
    R want;
  };
  const Case cases[] = {
      {"bytes=0-99", 1000, R{{0, 99}}},
      {"bytes=500-", 1000, R{{500, 999}}},
      {"bytes=-100", 1000, R{{900, 999}}},
      {"bytes=-2000", 1000, R{{0, 999}}},
      {"bytes=900-5000", 1000, R{{900, 999}}},
      {"bytes=1000-", 1000, std::nullopt},
      {"bytes=5-3", 1000, std::nullopt},
      {"bytes=-0", 1000, std::nullopt},
      {"bytes=0-1,5-6", 1000, std::nullopt},
      {" bytes=+5-9 ", 1000, R{{5, 9}}},
      {"Bytes=0-1", 1000, std::nullopt},
      {"bytes=0-1", 0, std::nullopt},
      {"bytes=0", 1000, std::nullopt},
      {"bytes=-", 1000, std::nullopt},
      {"bytes=99999999999999999999-", 1000, std::nullopt},
      {"bytes=1x-2", 1000, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_range_header(c.value, c.total), c.want) << c.value;
}

// Directories are dropped first, then the last dot divides stem and extension. In "archive.tar.gz"
// the stem is "archive.tar", whose dot becomes a dash. A stem with nothing usable left turns into
// "asset" and such an extension into "bin", but "name." has no extension and gets none. The result
// is therefore never empty, nor does it hold a slash or a leading dot in these cases.
TEST(SafeFileName, KeepsOnlyACleanStemAndExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"My Song.MP3", "my-song.mp3"},
      {"../../x.png", "x.png"},
      {"archive.tar.gz", "archive-tar.gz"},
      {"README", "readme"},
      {".png", "png"},
      {"!!!", "asset"},
      {"", "asset"},
      {"..", "asset"},
      {"dir/", "dir"},
      {"a.\xC3\xA9", "a.bin"},
      {"name.", "name"},
      {"\xFF.png", "asset.png"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(sanitize_file_name(in), want) << in;
}

TEST(JsonReply, CompactSortedBodyAndJsonType) {
  // The keys are given in the reverse of the expected order: nlohmann's default object is a sorted
  // map, so "error" is written before "path" and the body can be compared as exact text.
  const auto r = json_http_response(404, "Not Found", json{{"path", "/x"}, {"error", "asset-not-found"}});
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.reason, "Not Found");
  EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
  EXPECT_TRUE(r.headers.empty());
  EXPECT_EQ(r.body, R"({"error":"asset-not-found","path":"/x"})");
  // Invalid UTF-8 inside a value is written replaced, never thrown.
  EXPECT_EQ(json_http_response(200, "OK", json{{"a", std::string("\xFF")}}).body, "{\"a\":\"\xEF\xBF\xBD\"}");
}

// Missing or broken text gives an empty object, not an error. Valid arrays and strings pass
// through as they are, so a handler can't take for granted that it holds an object.
TEST(JsonBody, AnyDocumentOrAnEmptyObject) {
  EXPECT_EQ(local_json_body(""), json::object());
  EXPECT_EQ(local_json_body("{oops"), json::object());
  EXPECT_EQ(local_json_body("[1,2]"), json::array({1, 2}));
  EXPECT_EQ(local_json_body("\"text\""), json("text"));
  EXPECT_EQ(local_json_body(R"({"a":1})"), json({{"a", 1}}));
}

TEST(ByteRange, WholeBodyOrThePartAsked) {
  LocalHttpRequest plain;
  auto whole = byte_range_response("audio/mp4", std::string(150, 'x'), plain);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body.size(), 150u);
  EXPECT_EQ(whole.headers, (decltype(whole.headers){{"Accept-Ranges", "bytes"}}));

  LocalHttpRequest ranged;
  ranged.headers["range"] = "bytes=0-99";
  std::string body(150, 'a');
  // The mark sits on the last byte asked for. A part that treated the end as exclusive would have
  // 99 bytes and miss it.
  body[99] = 'z';
  auto part = byte_range_response("audio/mp4", body, ranged);
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.reason, "Partial Content");
  EXPECT_EQ(part.body.size(), 100u);
  EXPECT_EQ(part.body.back(), 'z');
  EXPECT_EQ(part.headers, (decltype(part.headers){{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes 0-99/150"}}));

  // The range starts past the 150 bytes, so it is ignored and the whole body is served with 200,
  // not refused with 416.
  ranged.headers["range"] = "bytes=400-";
  EXPECT_EQ(byte_range_response("audio/mp4", body, ranged).status, 200);
}

}  // namespace
}  // namespace velmo
