// The settings document: defaults, the cleaning of updates, the effective
// prefixes, the public view with the masked key, and the AI queue emptying.
#include <gtest/gtest.h>

#include "song_requests/ai_queue.h"
#include "song_requests/song_request_settings.h"
#include "store/kv_store.h"
#include "store/preferences.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// Tests send changes through update(), which cleans them, or write the row directly with kv_set to
// see how reading copes with wrong content. The AI queue is part of songs, the same state that
// update() receives, so a settings change can empty it.
class Settings : public ::testing::Test {
 protected:
  Settings() : store(testing::make_test_store(dir.path)) {}
  json stored() { return kv_get(*store, "song_requests", "settings").value().value_or(json()); }
  // A refused update is reported as a failure but returns null, so the test goes on to its other
  // checks.
  json update(const json& input) {
    auto r = update_song_request_settings(*store, songs, input);
    EXPECT_TRUE(r) << r.error().display();
    return r.value_or(json());
  }
  std::size_t queued() { return (*songs.song_request_ai_queue.lock_unless_broken())->size(); }

  testing::TempDir dir;
  std::shared_ptr<StoreState> store;
  SongRequestsState songs;
};

TEST_F(Settings, NothingStoredShowsTheDefaults) {
  const auto view = public_song_request_settings(*store, song_request_settings(*store, songs).value());
  EXPECT_EQ(view, (json{{"enabled", false},
                        {"prefixes", {"request", "req"}},
                        {"smartAiEnabled", false},
                        {"hasApiKey", false},
                        {"maskedApiKey", ""},
                        {"theme", "karaoke-queue"},
                        {"overlayTitle", "REQUEST LAGU"},
                        {"visibleCount", 5},
                        {"maxList", 5},
                        {"model", "llama-3.1-8b-instant"}}));
  // The list limit lives among the app rules, not in this document, so it shows even for an empty
  // settings object. It is raised to at least 1, while 30 passes unchanged.
  ASSERT_TRUE(set_preference(*store, "app-rules", "song-request-playlist.maxList", 0));
  EXPECT_EQ(public_song_request_settings(*store, json::object())["maxList"], 1);
  ASSERT_TRUE(set_preference(*store, "app-rules", "song-request-playlist.maxList", 30));
  EXPECT_EQ(public_song_request_settings(*store, json::object())["maxList"], 30);
}

TEST_F(Settings, UpdatesAreCleanedMemberByMember) {
  struct Case {
    const char* what;
    json input;
    const char* member;
    json stored;
  };
  // Prefixes are trimmed, blank and non-text ones dropped, and at most 8 of up to 24 characters
  // kept; with none left the defaults return. A count is held between 1 and 12, but 7.5 is no
  // whole number and gives the default 5. A blank title or key is a valid choice and is stored as
  // an empty text.
  const Case cases[] = {
      {"prefixes cleaned", json{{"prefixes", {"  Minta ", "", 3, "lagu"}}}, "prefixes", json{"Minta", "lagu"}},
      {"no prefix left", json{{"prefixes", {" ", ""}}}, "prefixes", json{"request", "req"}},
      {"ten prefixes", json{{"prefixes", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}}}, "prefixes",
       json{"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"long prefix", json{{"prefixes", {std::string(30, 'p')}}}, "prefixes", json{std::string(24, 'p')}},
      {"count 0", json{{"visibleCount", 0}}, "visibleCount", 1},
      {"count 99", json{{"visibleCount", 99}}, "visibleCount", 12},
      {"count -3", json{{"visibleCount", -3}}, "visibleCount", 1},
      {"count 7.5", json{{"visibleCount", 7.5}}, "visibleCount", 5},
      {"theme", json{{"theme", "velmo-playlist"}}, "theme", "velmo-playlist"},
      {"theme case", json{{"theme", "Karaoke-Queue"}}, "theme", "karaoke-queue"},
      {"blank title", json{{"overlayTitle", "   "}}, "overlayTitle", ""},
      {"long title", json{{"overlayTitle", std::string(70, 't')}}, "overlayTitle", std::string(60, 't')},
      {"blank key", json{{"groqApiKey", "   "}}, "groqApiKey", ""},
      {"key", json{{"groqApiKey", " gsk_abcdef "}}, "groqApiKey", "gsk_abcdef"},
      {"enabled as text", json{{"enabled", "true"}}, "enabled", false},
      {"not an object", json("x"), "enabled", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a row; otherwise a value kept from the case before could pass for
    // the result of this one.
    ASSERT_TRUE(kv_delete(*store, "song_requests", "settings"));
    update(c.input);
    EXPECT_EQ(stored()[c.member], c.stored);
  }
  update(json{{"prefixes", {"  Minta ", "LAGU"}}});
  // The stored prefixes keep the streamer's spelling, and the lower case is applied only when they
  // are read for matching.
  EXPECT_EQ(song_request_prefixes(song_request_settings(*store, songs).value()),
            (std::vector<std::string>{"minta", "lagu"}));
}

TEST_F(Settings, ThePublicViewMasksTheKeyAndRepairsWrongTypes) {
  // Written past the update code, so none of this has been cleaned and the view has to repair it.
  // An empty title is a valid value and stays, whereas text for a count or 1 for a switch falls
  // back to the default.
  ASSERT_TRUE(kv_set(*store, "song_requests", "settings",
                     json{{"groqApiKey", "gsk_secret_1234"},
                          {"theme", "neon"},
                          {"visibleCount", "7"},
                          {"overlayTitle", ""},
                          {"enabled", 1},
                          {"custom", "kept"}}));
  const auto view = public_song_request_settings(*store, song_request_settings(*store, songs).value());
  // The mask is eight bullets whatever the key's length, followed by its last four characters, so
  // the 15 characters of this key cannot be counted from it.
  EXPECT_EQ(view["maskedApiKey"], "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20221234");
  EXPECT_EQ(view["hasApiKey"], true);
  EXPECT_EQ(view["theme"], "karaoke-queue");
  EXPECT_EQ(view["visibleCount"], 5);
  EXPECT_EQ(view["overlayTitle"], "");
  EXPECT_EQ(view["enabled"], false);
  EXPECT_EQ(view.dump().find("secret"), std::string::npos);

  update(json::object());  // rewrites the effective document, keeping unknown members
  EXPECT_EQ(stored()["custom"], "kept");
  ASSERT_TRUE(kv_set(*store, "song_requests", "settings", json{{"groqApiKey", "abc"}}));
  EXPECT_EQ(public_song_request_settings(*store, song_request_settings(*store, songs).value())["maskedApiKey"],
            "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022abc");
}

TEST_F(Settings, SwitchingOffEmptiesTheAiQueueAndKeyRemovalDoesNot) {
  const auto fill = [&] {
    // Entries are added directly, without asking the settings, so the queue can be filled even
    // while requests are switched off.
    for (int i = 0; i < 3; ++i) add_song_request_ai_entry(songs, json{{"seq", i}});
  };
  update(json{{"enabled", true}});
  fill();
  update(json{{"smartAiEnabled", false}});
  // Turning off only the classifier keeps the entries, which can go on once it is on again.
  EXPECT_EQ(queued(), 3u);
  update(json{{"enabled", false}});
  EXPECT_EQ(queued(), 0u);
  fill();
  // What counts is the state after the update, not what was changed: a new title alone empties the
  // queue, because "enabled" is still false.
  update(json{{"overlayTitle", "x"}});  // "enabled" still off
  EXPECT_EQ(queued(), 0u);

  update(json{{"enabled", true}, {"smartAiEnabled", true}, {"groqApiKey", "gsk_1"}, {"theme", "velmo-playlist"}});
  fill();
  // Removing the key also turns the classifier off, while the theme and the waiting entries stay.
  // The key is stored as an empty text and the member is not removed.
  auto view = delete_song_request_ai_key(*store, songs);
  ASSERT_TRUE(view);
  EXPECT_EQ((*view)["hasApiKey"], false);
  EXPECT_EQ((*view)["maskedApiKey"], "");
  EXPECT_EQ((*view)["smartAiEnabled"], false);
  EXPECT_EQ((*view)["theme"], "velmo-playlist");
  EXPECT_EQ(stored()["groqApiKey"], "");
  EXPECT_EQ(queued(), 3u);
}

}  // namespace
}  // namespace velmo
