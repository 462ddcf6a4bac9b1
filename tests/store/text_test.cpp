// Cleaning free text into storage keys and path segments.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace velmo
