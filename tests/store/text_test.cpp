// Cleaning free text into storage keys and path segments; trimming and
// splitting at Unicode white space; ASCII case changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/text.h"

namespace velmo {
namespace {

TEST(SanitizeSegment, CleansFreeTextIntoAKey) {
  const std::string letters79(79, 'a');
  struct Case {
    std::string text;
    std::string fallback;
    std::string want;
  };
  const Case cases[] = {
      {"  Hello World  ", "fb", "hello-world"},
      // Unicode white space is trimmed: no-break space, em space, ideographic space, line separator.
      {"\u00a0\u2003Hello\u3000\u2028", "fb", "hello"},
      // ... but only at the ends; inside it is replaced like any other character.
      {"a\u00a0b", "fb", "a-b"},
      // A capital whose lower case is not ASCII becomes one "-".
      {"X\u00c4Y", "fb", "x-y"},
      {"\u00c9", "fb", "fb"},
      // Full lower-casing: capital I with dot above becomes "i" plus a combining dot.
      {"\u0130stanbul", "fb", "i-stanbul"},
      // The Kelvin sign lower-cases to the ASCII letter k.
      {"5\u212a", "fb", "5k"},
      // Every replaced character gives exactly one "-", whatever its length; runs stay.
      {"a!!b", "fb", "a--b"},
      {"two  blanks", "fb", "two--blanks"},
      {"a\U0001F600b", "fb", "a-b"},
      {"caf\u00e9 cr\u00e8me", "fb", "caf--cr-me"},
      // Leading and trailing "-" go, "_" stays.
      {"--a--", "fb", "a"},
      {"!_a_!", "fb", "_a_"},
      {"song-request-playlist.maxList", "fb", "song-request-playlist-maxlist"},
      // Path separators and dots cannot survive.
      {"../../etc/passwd", "fb", "etc-passwd"},
      // The cut keeps 80 characters, even when the last is a "-".
      {letters79 + "!x", "fb", letters79 + "-"},
      {std::string(100, 'Z'), "fb", std::string(80, 'z')},
      // Nothing left: the fallback, exactly as given.
      {"", "fb", "fb"},
      {"   ", "default", "default"},
      {"!!!", "Not Clean!", "Not Clean!"},
      {"\u00e9\u00e8", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sanitize_segment(c.text, c.fallback), c.want);
  }
}

TEST(WhiteSpace, TrimsAndSplitsAtUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
    std::vector<std::string_view> pieces;
  };
  const Case cases[] = {
      {" \t\u00a0x y\u3000\r\n", "x y", {"x", "y"}},
      {"   ", "", {}},
      {"", "", {}},
      {"a\u2028\u2029b  c", "a\u2028\u2029b  c", {"a", "b", "c"}},
      // A zero-width space is not white space.
      {"\u200bx\u200b", "\u200bx\u200b", {"\u200bx\u200b"}},
      // An invalid sequence belongs to the text: trimming stops at it, a piece holds it.
      {" \xff x\xc3 ", "\xff x\xc3", {"\xff", "x\xc3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trim_white(c.text), c.trimmed);
    EXPECT_EQ(split_white(c.text), c.pieces);
  }
  EXPECT_EQ(trim_unicode(" \xff "), std::nullopt);
  EXPECT_EQ(trim(" \xff\t"), "\xff");
}

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("Content-TYPE \u00c9"), "content-type \u00c9");
  EXPECT_EQ(ascii_upper("get \u00e9"), "GET \u00e9");
  EXPECT_TRUE(iequals_ascii("Host", "hOST"));
  EXPECT_FALSE(iequals_ascii("Host", "Hosts"));
  EXPECT_FALSE(iequals_ascii("\u00c9", "\u00e9"));
  EXPECT_EQ(ifind_ascii("https://x/@Name/LIVE?x", "/live"), 15u);
  EXPECT_EQ(ifind_ascii("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(ifind_ascii("abc", ""), 0u);
}

TEST(HeaderLine, AnswersTheTrimmedValueOfTheNamedHeaderOnly) {
  EXPECT_EQ(header_line_value("Content-Type: audio/mpeg\r\n", "content-type"), "audio/mpeg");
  EXPECT_EQ(header_line_value(" ETAG :\t\"v1\" \r\n", "etag"), "\"v1\"");
  EXPECT_EQ(header_line_value("ETag:\r\n", "etag"), "");
  EXPECT_EQ(header_line_value("Content-Length: 5\r\n", "content-type"), std::nullopt);
  EXPECT_EQ(header_line_value("HTTP/1.1 200 OK\r\n", "etag"), std::nullopt);
}

}  // namespace
}  // namespace velmo
