// The YouTube side's pure rules: the comment trigger's search text, links
// and video ids, the search entry choice, the duration, the thumbnail's
// extension and the cache key.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "youtube/youtube_links.h"
#include "youtube/youtube_queue.h"
#include "youtube/youtube_thumbnail.h"
#include "youtube/youtube_track.h"

namespace velmo {
namespace {

using nlohmann::json;

TEST(YouTubeText, SearchTextAfterTheCommandPrefix) {
  struct Case {
    const char* comment;
    const char* prefix;
    const char* expected;
  };
  // Case and outer blanks do not matter in comment or prefix, and a blank prefix stands for
  // "play". One ':' or '-' after the prefix is dropped, not more: "play : : x" leaves ": x". No
  // word boundary is asked for, so "playlist lagu" gives "list lagu". In the last case "İ" has two
  // bytes and its lower-case form three; offset 3 falls inside the second "İ", which covers bytes
  // 2 and 3.
  const Case cases[] = {
      {"play Gedung Tua", "play", "Gedung Tua"},
      {"Play: Gedung Tua", "play", "Gedung Tua"},
      {"  PLAY -  Gedung Tua  ", "play", "Gedung Tua"},
      {"playlist lagu", "play", "list lagu"},
      {"play", "play", ""},
      {"PLAY", "play", ""},
      {"  play  ", "", ""},
      {"play Bintang", "", "Bintang"},
      {"play Bintang", "   ", "Bintang"},
      {"!sr Bintang", " !SR ", "Bintang"},
      {"putar Bintang", "play", ""},
      {"play : : x", "play", ": x"},
      {"", "play", ""},
      // Lower-cased, "İ" is one byte longer: the prefix's byte length ends
      // inside the comment's second "İ", which counts as no request.
      {"İİ abc", "i̇", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.comment) + " / " + c.prefix);
    EXPECT_EQ(extract_youtube_song_request(c.comment, c.prefix), c.expected);
  }
}

TEST(YouTubeText, LinksAreOnlyHttpsAddressesOfTheService) {
  struct Case {
    const char* text;
    std::optional<std::string> link;
  };
  // The host must match as a whole, so a service name inside a longer host, in a path, in a query
  // or before an '@' (where it is only user information) does not count. The scheme is compared
  // exactly, capitals included. Brackets and commas around a link are cut off, and a refused link
  // does not stop the search for a later one.
  const Case cases[] = {
      {"putar (https://www.youtube.com/watch?v=abc), ya", "https://www.youtube.com/watch?v=abc"},
      {"<https://youtu.be/abc?t=5>", "https://youtu.be/abc?t=5"},
      {"https://music.youtube.com/watch?v=abc", "https://music.youtube.com/watch?v=abc"},
      {"HTTPS://www.youtube.com/watch?v=abc", std::nullopt},
      {"www.youtube.com/watch?v=abc", std::nullopt},
      {"http://www.youtube.com/watch?v=abc", std::nullopt},
      {"https://youtube.com.evil.test/watch?v=abc", std::nullopt},
      {"https://www.youtube.com@10.0.0.1/watch?v=abc", std::nullopt},
      {"https://intranet.local/?q=youtube.com", std::nullopt},
      {"https://notyoutube.com/watch?v=abc", std::nullopt},
      {"see https://evil.test/youtu.be then https://youtu.be/xyz", "https://youtu.be/xyz"},
      {"judul lagu saja", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // nullopt means that no link was found, which the caller can tell apart from any string.
    EXPECT_EQ(extract_youtube_url(c.text), c.link);
  }
}

TEST(YouTubeText, VideoIds) {
  struct Case {
    const char* text;
    const char* id;
  };
  // An id ends at '&', '?' or '#', and the v parameter need not come first in the query. An empty
  // result means no id.
  const Case cases[] = {
      {"https://www.youtube.com/watch?v=abc&t=5", "abc"},
      {"https://youtu.be/abc?t=5", "abc"},
      {"https://youtu.be/abc#x", "abc"},
      {"https://youtu.be/", ""},
      {"https://youtu.be/?v=zzz", ""},  // the short-link rule alone counts
      {"https://www.youtube.com/watch?feature=x&v=Q_-9#t", "Q_-9"},
      {"https://www.youtube.com/watch", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(extract_youtube_video_id(c.text), c.id);
  }
  // Letters, digits, '_' and '-' pass, up to 64 characters: 64 is still accepted, 65 is not.
  // Refusing dots, slashes and '%' keeps an id from changing the meaning of an address or path it
  // is put into.
  EXPECT_TRUE(is_valid_youtube_video_id("dQw4w9WgXcQ"));
  EXPECT_TRUE(is_valid_youtube_video_id(std::string(64, 'a')));
  for (const std::string& bad : std::vector<std::string>{"", "a b", "../x", "a%2F", std::string(65, 'a'), "é"}) {
    EXPECT_FALSE(is_valid_youtube_video_id(bad)) << bad;
  }
  EXPECT_EQ(youtube_watch_url("Q_-9"), "https://www.youtube.com/watch?v=Q_-9");
  EXPECT_EQ(youtube_still_image_url("abc"), "https://i.ytimg.com/vi/abc/hqdefault.jpg");
}

TEST(YouTubeText, SearchEntryWithTheMostViewsWins) {
  // On equal counts the later entry wins, so c beats b at 500. The two entries with 9000 views are
  // passed over because one has a number as id and the other has none.
  const json ranked = {{"entries",
                        {{{"id", "a"}, {"view_count", 100}},
                         {{"id", "b"}, {"view_count", 500}},
                         {{"id", "c"}, {"view_count", 500}},
                         {{"id", 7}, {"view_count", 9000}},
                         {{"view_count", 9000}}}}};
  EXPECT_EQ(choose_youtube_search_entry(ranked)["id"], "c");
  // Only whole numbers that fit a signed 64-bit integer keep their rank. The largest unsigned
  // value does not fit and ranks 0, like the fraction and the text, instead of winning or turning
  // negative.
  const json odd_counts = {{"entries",
                            {{{"id", "neg"}, {"view_count", -5}},
                             {{"id", "frac"}, {"view_count", 2.5}},
                             {{"id", "huge"}, {"view_count", std::numeric_limits<std::uint64_t>::max()}},
                             {{"id", "text"}, {"view_count", "900"}}}}};
  // -5 ranks below the others, which all rank 0; the last of them wins.
  EXPECT_EQ(choose_youtube_search_entry(odd_counts)["id"], "text");
  // If no entry has a usable id, or "entries" is not a list, the whole document comes back, as for
  // a single video that has no list of entries.
  const json none = {{"entries", {{{"id", 1}}}}, {"id", "whole"}};
  EXPECT_EQ(choose_youtube_search_entry(none), none);
  EXPECT_EQ(choose_youtube_search_entry(json{{"entries", "x"}}), (json{{"entries", "x"}}));
}

TEST(YouTubeText, DurationInWholeSeconds) {
  struct Case {
    json duration;
    std::int64_t seconds;
  };
  // Numbers are rounded to the nearest second, halves up (200.5 gives 201), and then raised to at
  // least 15, which also catches negative ones. Anything that is not a number gives 180, even the
  // text "300". A value too large for the integer type stops at its maximum, because converting it
  // directly would be undefined.
  const Case cases[] = {
      {3.5, 15},    {200.4, 200}, {200.5, 201},   {10, 15},
      {-2.5, 15},   {"300", 180}, {nullptr, 180}, {1e300, std::numeric_limits<std::int64_t>::max()},
      {-1e300, 15}, {15, 15},     {14.5, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration.dump());
    EXPECT_EQ(youtube_duration_seconds(json{{"duration", c.duration}}), c.seconds);
  }
  // A missing duration is treated like null.
  EXPECT_EQ(youtube_duration_seconds(json::object()), 180);
}

TEST(YouTubeText, ThumbnailExtension) {
  struct Case {
    const char* type;
    const char* url;
    const char* ext;
  };
  // A known image type decides before the address does: image/jpeg with a.png gives jpg. Its case
  // and the parameters after ';' are ignored. With any other type the ending of the path counts,
  // without the query, so "a.png?b.gif" is png. If neither helps, the result is jpg.
  const Case cases[] = {
      {"image/PNG; charset=binary", "https://x/a.jpg", "png"},
      {"application/octet-stream", "https://x/a.WEBP?size=2", "webp"},
      {"", "https://x/a", "jpg"},
      {"", "https://x/a.gif", "gif"},
      {"image/jpeg", "https://x/a.png", "jpg"},
      {"image/webp", "", "webp"},
      {"text/html", "https://x/a.png?b.gif", "png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.url);
    EXPECT_EQ(youtube_thumbnail_extension(c.type, c.url), c.ext);
  }
}

TEST(YouTubeText, RequestsDifferingInCaseOrBlanksShareOneCacheKey) {
  EXPECT_EQ(youtube_cache_key(false, "  Gedung TUA "), youtube_cache_key(false, "gedung tua"));
  EXPECT_EQ(youtube_cache_key(true, "https://youtu.be/AbC"), youtube_cache_key(true, "https://youtu.be/abc"));
  // The flag goes into the key as well, so a link and a search with the same text never share a
  // cached track.
  EXPECT_NE(youtube_cache_key(true, "x"), youtube_cache_key(false, "x"));
  // "track:" and the SHA-256 of "query:gedung tua".
  EXPECT_EQ(youtube_cache_key(false, "gedung tua").size(), 6u + 64u);
  // The prefix makes up the 6 characters counted above; the other 64 are the 32 bytes of the hash
  // in hexadecimal.
  EXPECT_TRUE(youtube_cache_key(false, "gedung tua").starts_with("track:"));
}

}  // namespace
}  // namespace velmo
