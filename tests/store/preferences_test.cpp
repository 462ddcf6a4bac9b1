// Preferences: keys, records, answers, the route body and the numeric reader.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "store/kv_store.h"
#include "store/preferences.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// For the tests that need a database; those of pure functions use plain TEST. The store is
// declared after dir because it is built from dir.path.
class PreferencesTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
};

TEST(PreferenceKey, CleansNamespaceAndKey) {
  // Each part is cleaned by itself and the two are joined by a colon. Letters are lower-cased, so
  // maxList becomes maxlist without a split, and a dot or space inside becomes a hyphen. At the
  // end such a character is dropped, as with the no-break space after Volume. A part with nothing
  // left, such as "!!", falls back to its default word.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"app-rules", "song-request-playlist.maxList", "app-rules:song-request-playlist-maxlist"},
      {"App Rules", "Max List", "app-rules:max-list"},
      {"  ", "", "preferences:key"},
      {"!!", "??", "preferences:key"},
      {"dock-notification", "Volume\u00a0", "dock-notification:volume"},
  };
  for (const auto& [ns, key, want] : cases) {
    SCOPED_TRACE(ns + "|" + key);
    EXPECT_EQ(preference_key(ns, key), want);
  }
}

TEST_F(PreferencesTest, NeverSetIsNotAnError) {
  auto got = get_preference(*state, "ui", "theme");
  ASSERT_TRUE(got);
  // The call succeeds and the absence is told by ok being false inside the answer. Members are
  // dumped in sorted order, which the literal has to follow.
  EXPECT_EQ(got->dump(), R"({"key":"theme","namespace":"ui","ok":false,"value":null})");
}

TEST_F(PreferencesTest, SetThenGetNestsTheRecord) {
  // One value has a "value" member of its own, to show that it is not mixed up with the record's.
  // A stored null must answer ok true, unlike a preference never set.
  for (const json& value : {json("dark"), json{{"value", 1}, {"x", true}}, json(nullptr), json::array({0.5})}) {
    SCOPED_TRACE(value.dump());
    auto set = set_preference(*state, "App Rules", "Max List", value);
    ASSERT_TRUE(set);
    // Taken from the answer because it cannot be predicted; finding the same number in the later
    // read shows that it was stored.
    const auto at = (*set)["updatedAt"].get<std::int64_t>();
    EXPECT_GT(at, 0);
    EXPECT_EQ(set->dump(),
              (json{{"key", "Max List"}, {"namespace", "App Rules"}, {"ok", true}, {"updatedAt", at}, {"value", value}})
                  .dump());
    // The same record under the cleaned names; answers echo what the caller sent.
    auto got = get_preference(*state, "app-rules", "max-list");
    ASSERT_TRUE(got);
    // Setting answers value and updatedAt side by side, whereas getting returns the whole record
    // under "value", so the caller's own value sits one level further down.
    EXPECT_EQ(got->dump(), (json{{"key", "max-list"},
                                 {"namespace", "app-rules"},
                                 {"ok", true},
                                 {"value", {{"updatedAt", at}, {"value", value}}}})
                               .dump());
  }
  // The four rounds cleaned to the same key, so each replaced the record before it.
  EXPECT_EQ(kv_list_namespace(*state, kPreferencesNamespace)->size(), 1u);
  EXPECT_TRUE(kv_get(*state, kPreferencesNamespace, "app-rules:max-list")->has_value());
}

TEST_F(PreferencesTest, DeleteAnswersOkWhetherOrNotARecordExisted) {
  ASSERT_TRUE(set_preference(*state, "ui", "theme", "dark"));
  // Round 0 removes the record and round 1 finds none; both must give the same answer.
  for (int round = 0; round < 2; ++round) {
    auto del = delete_preference(*state, "ui", "theme");
    ASSERT_TRUE(del);
    EXPECT_EQ(del->dump(), R"({"key":"theme","namespace":"ui","ok":true})");
    EXPECT_FALSE((*get_preference(*state, "ui", "theme"))["ok"].get<bool>());
  }
}

TEST_F(PreferencesTest, FailuresAnswerTheErrorText) {
  ASSERT_TRUE(set_preference(*state, "ui", "theme", "dark"));
  // A record sealed under another key cannot be opened.
  {
    Cipher other;
    other.key.fill(0x44);
    const auto sealed = *encrypt_json(other, json{{"value", 1}, {"updatedAt", 1}});
    auto db = state->db.lock(kDbLockFailed);
    // The row is named by the cleaned key, here ui:theme. An update that matches no row would also
    // run without error, so the failing read below is what shows that the payload was replaced.
    auto st = Statement::prepare((*db)->get(), "UPDATE kv SET payload = ?1 WHERE key = 'ui:theme'");
    st->bind(1, std::span<const std::uint8_t>(sealed));
    ASSERT_TRUE(st->run());
  }
  EXPECT_EQ(get_preference(*state, "ui", "theme").error().display(), "encryption failed");

  state->db.mark_broken();
  EXPECT_EQ(get_preference(*state, "ui", "theme").error().display(), "Database lock failed.");
  EXPECT_EQ(set_preference(*state, "ui", "theme", 1).error().display(), "Database lock failed.");
  EXPECT_EQ(delete_preference(*state, "ui", "theme").error().display(), "Database lock failed.");
}

TEST(LocalJsonPreferenceBody, FillsWhatTheBodyLacks) {
  struct Case {
    json body;
    std::string ns;
    std::string key;
    json value;
  };
  // Names are trimmed, including wide spaces such as U+3000, but not cleaned: "App Rules" keeps
  // its capitals and its space. A name that is blank or not a string gets its default, and a body
  // that is not an object gets the defaults throughout.
  const Case cases[] = {
      {json::object(), "preferences", "key", nullptr},
      {json{{"namespace", "  ui  "}, {"key", "\ttheme\u3000"}, {"value", "dark"}}, "ui", "theme", "dark"},
      {json{{"namespace", " "}, {"key", ""}, {"value", {{"a", 1}}}}, "preferences", "key", json{{"a", 1}}},
      {json{{"namespace", 5}, {"key", nullptr}, {"value", nullptr}}, "preferences", "key", nullptr},
      {json{{"namespace", "App Rules"}, {"key", "Max List"}, {"value", 7}}, "App Rules", "Max List", 7},
      {json::array({1, 2}), "preferences", "key", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    const auto got = local_json_preference_body(c.body);
    EXPECT_EQ(got.ns, c.ns);
    EXPECT_EQ(got.key, c.key);
    EXPECT_EQ(got.value.dump(), c.value.dump());
  }
}

TEST_F(PreferencesTest, NumericPreferenceTakesOnlyNonNegativeIntegers) {
  constexpr std::uint64_t kFallback = 25;
  struct Case {
    const char* name;
    std::optional<json> stored;  // the preference value; none: never set
    std::uint64_t want;
  };
  // The JSON type decides, not the amount: 7.0 is parsed as a floating-point number and refused,
  // though it equals 7. The largest row needs the full unsigned 64-bit range. In the object row
  // the 7 is one level too deep to count.
  const Case cases[] = {
      {"never set", std::nullopt, kFallback},
      {"7", json(7), 7},
      {"0", json(0), 0},
      {"largest", json(std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<std::uint64_t>::max()},
      {"7.5", json(7.5), kFallback},
      {"7.0", json::parse("7.0"), kFallback},
      {"-3", json(-3), kFallback},
      {"text 7", json("7"), kFallback},
      {"null", json(nullptr), kFallback},
      {"object", json{{"value", 7}}, kFallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case stored, so that "never set" and the fallback rows cannot pick
    // up an older number.
    ASSERT_TRUE(delete_preference(*state, "app-rules", "song-request-playlist.maxList"));
    if (c.stored) {
      ASSERT_TRUE(set_preference(*state, "app-rules", "song-request-playlist.maxList", *c.stored));
    }
    // Only the key is passed, so finding the value shows that the reader looks under the app-rules
    // namespace.
    EXPECT_EQ(numeric_preference_or(*state, "song-request-playlist.maxList", kFallback), c.want);
  }

  // A record without "value", or not an object at all.
  ASSERT_TRUE(kv_set(*state, kPreferencesNamespace, "app-rules:bare", json{{"updatedAt", 1}}));
  EXPECT_EQ(numeric_preference_or(*state, "bare", kFallback), kFallback);
  ASSERT_TRUE(kv_set(*state, kPreferencesNamespace, "app-rules:number", 9));
  EXPECT_EQ(numeric_preference_or(*state, "number", kFallback), kFallback);

  // Failures are not reported: the default.
  ASSERT_TRUE(set_preference(*state, "app-rules", "limit", 3));
  // The key is cleaned before the lookup, so "Limit" finds the record set as "limit".
  EXPECT_EQ(numeric_preference_or(*state, "Limit", kFallback), 3u);
  state->db.mark_broken();
  // The 3 is still stored, but with the lock broken the answer is 25.
  EXPECT_EQ(numeric_preference_or(*state, "limit", kFallback), kFallback);
}

}  // namespace
}  // namespace velmo
