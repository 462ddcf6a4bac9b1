// Reading titles out of comments, the matching key, and the AI pre-filter.
#include <gtest/gtest.h>

#include "song_requests/ai_queue.h"
#include "song_requests/song_request_text.h"

namespace velmo {
namespace {

// The longer prefix comes first here. A row below turns the order around to show that "req" does
// not cut "request" in half.
const std::vector<std::string> kDefault = {"request", "req"};

// A prefix matches in any case but must end at a word boundary, so "requested" and "required" are
// no requests. Separators after it are dropped, Unicode spaces become plain ones, and one polite
// word is taken off the end. Just one: "ya kak" loses "kak" and keeps "ya". If nothing remains, as
// in "req please", there is no title. An empty prefix list matches nothing.
TEST(SongRequestTitle, ExtractionTable) {
  struct Case {
    const char* comment;
    std::vector<std::string> prefixes;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {"Request Gedung Tua", kDefault, "Gedung Tua"},
      {"  req: Kangen Band  ", kDefault, "Kangen Band"},
      {"REQ - Separuh Aku", kDefault, "Separuh Aku"},
      {"requested a song", kDefault, std::nullopt},
      {"required reading", kDefault, std::nullopt},
      {"req Bintang dong!!", kDefault, "Bintang"},
      {"req Bintang ya kak", kDefault, "Bintang ya"},
      {"req ...Bintang...", kDefault, "Bintang"},
      {"req", kDefault, std::nullopt},
      {"req please", kDefault, std::nullopt},
      {"request   : - ", kDefault, std::nullopt},
      {"request Lagu Lama", {"req", "request"}, "Lagu Lama"},
      {"lagu Cinta Satu Malam", {"lagu"}, "Cinta Satu Malam"},
      {"req Cinta", {}, std::nullopt},
      {"req\u3000Lagu\u00a0Lama", kDefault, "Lagu Lama"},
      {"req Sampai Jadi Debu (PLEASE)", kDefault, "Sampai Jadi Debu"},
      // "İ" lower-cases to three bytes where the comment has two, so the cut
      // falls inside the next character: the prefix takes nothing.
      {"\u0130\u00e9 Judul", {"i\u0307"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(extract_song_request_title(c.comment, c.prefixes), c.title);
  }
}

// Punctuation turns into a space and is not simply deleted, otherwise "gedung-tua" would become
// "gedungtua" and miss its match. Lower-casing covers letters beyond ASCII, and a title made only
// of punctuation gives an empty key.
TEST(SongRequestTitle, MatchingKeyIgnoresCasePunctuationAndSpacing) {
  EXPECT_EQ(normalize_song_request_title("  Gedung   TUA!! "), "gedung tua");
  EXPECT_EQ(normalize_song_request_title("gedung-tua"), "gedung tua");
  EXPECT_EQ(normalize_song_request_title("Ça Plane Pour Moi"), "ça plane pour moi");
  EXPECT_EQ(normalize_song_request_title("!!! ..."), "");
}

// The rows sit on both sides of each limit: 2 to 100 bytes, and at most 12 words. Small talk is
// refused only when it is the whole comment, so "halo Gedung Tua" passes. Links are recognised by
// their lower-case scheme only. At least one letter or digit is needed, which is why "7" with an
// emoji passes and emoji alone do not.
TEST(SongRequestAiPreFilter, Table) {
  struct Case {
    std::string text;
    bool allowed;
  };
  const Case cases[] = {
      {"  HALO  ", false},
      {"Terima Kasih", false},
      {"halo Gedung Tua", true},
      {"a", false},
      {"ab", true},
      {std::string(100, 'x'), true},
      {std::string(101, 'x'), false},
      {std::string(34, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                              "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                              "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       false},  // 101 bytes, 68 characters
      {"a b c d e f g h i j k l", true},
      {"a b c d e f g h i j k l m", false},
      {"lihat https://x.y", false},
      {"lihat http://x.y", false},
      {"lihat HTTPS://x.y", true},
      {"\U0001F525\U0001F525", false},
      {"?!...", false},
      {"7\U0001F525", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(song_request_ai_candidate_allowed(c.text), c.allowed);
  }
}

TEST(SongRequestAiQueue, DuplicatesLimitAndBatches) {
  SongRequestsState songs;
  using nlohmann::json;
  // Entries are told apart by `seq`, and those without one count as the same entry. Of these five,
  // the second and the fourth are turned away, leaving three.
  add_song_request_ai_entry(songs, json{{"seq", 1}, {"message", "a"}});
  add_song_request_ai_entry(songs, json{{"seq", 1}, {"message", "again"}});
  add_song_request_ai_entry(songs, json{{"message", "no seq"}});
  add_song_request_ai_entry(songs, json{{"message", "no seq either"}});
  add_song_request_ai_entry(songs, json{{"seq", 2}});
  EXPECT_EQ((*songs.song_request_ai_queue.lock_unless_broken())->size(), 3u);

  // Adds seq 3 to 202, which is 200 entries on top of the three. The queue holds 200, so the three
  // oldest go. The batch then takes 3 to 22 from the front and leaves 180.
  for (int i = 3; i < 203; ++i) add_song_request_ai_entry(songs, json{{"seq", i}});
  auto batch = take_song_request_ai_batch(songs, 20);
  ASSERT_EQ(batch.size(), 20u);
  EXPECT_EQ(batch.front()["seq"], 3);  // the three oldest were pushed out
  EXPECT_EQ((*songs.song_request_ai_queue.lock_unless_broken())->size(), 180u);

  // Entries that left (pushed out, taken or emptied) no longer count as queued.
  add_song_request_ai_entry(songs, json{{"seq", 1}});
  // Seq 5 was in the batch and seq 1 was pushed out, so both may enter again. Seq 30 is still
  // waiting and is refused: 180 + 2 = 182.
  add_song_request_ai_entry(songs, json{{"seq", 5}});
  add_song_request_ai_entry(songs, json{{"seq", 30}});  // still queued
  EXPECT_EQ((*songs.song_request_ai_queue.lock_unless_broken())->size(), 182u);
  empty_song_request_ai_queue(songs);
  add_song_request_ai_entry(songs, json{{"seq", 30}});
  add_song_request_ai_entry(songs, json{{"message", "no seq"}});
  add_song_request_ai_entry(songs, json{{"message", "no seq again"}});
  // Asking for more than is queued returns what there is: seq 30 and one entry without a number.
  EXPECT_EQ(take_song_request_ai_batch(songs, 5).size(), 2u);
  add_song_request_ai_entry(songs, json{{"message", "no seq, queue empty"}});
  // The queue was emptied by the batch before, so both additions are accepted. A `seq` written as
  // 30.0 is not mistaken for a missing one.
  add_song_request_ai_entry(songs, json{{"seq", 30.0}});
  EXPECT_EQ((*songs.song_request_ai_queue.lock_unless_broken())->size(), 2u);

  // On a broken lock, adding is silently dropped and taking gives an empty batch, so callers need
  // no error path of their own.
  songs.song_request_ai_queue.mark_broken();
  add_song_request_ai_entry(songs, json{{"seq", 999}});
  EXPECT_TRUE(take_song_request_ai_batch(songs, 20).empty());
  empty_song_request_ai_queue(songs);  // does nothing, reports nothing
}

}  // namespace
}  // namespace velmo
