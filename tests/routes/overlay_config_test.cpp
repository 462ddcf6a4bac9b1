/*
 * Checks how an overlay's settings are saved, read back and altered by a theme. A save cleans the
 * session, overlay and snapshot names into one key, while the record under that key holds the
 * names as given, only trimmed. A read cleans its names the same way, so spellings that clean
 * alike find the same row. Each test of the fixture has its own store in a temporary folder and a
 * clock that stands still, so generated names and timestamps are known beforehand.
 */
#include <gtest/gtest.h>

#include "overlay_server/overlay_config.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

class OverlayConfigTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
  ManualClock clock{1'700'000'123'456};
};

// Letters are lowered and a space becomes a dash. A name with nothing left, such as "!!!", gives
// its own fallback: default, overlay or cfg.
TEST_F(OverlayConfigTest, KeyCleansEachNameWithItsFallback) {
  EXPECT_EQ(overlay_config_key("ses_ab12", "Chat Main", "current"), "ses_ab12:chat-main:current");
  EXPECT_EQ(overlay_config_key("", "  ", "!!!"), "default:overlay:cfg");
}

TEST_F(OverlayConfigTest, SaveBuildsTheRecordAndStoresItUnderItsKey) {
  struct Case {
    const char* name;
    json body;
    json want;  // record without updatedAt
    std::string key;
  };
  // Without a usable cfg the name is built from the clock: cfg_ and 1700000123456, the fixture's
  // milliseconds.
  const std::string gen = "cfg_1700000123456";
  // sessionId is read when sid is absent; a sid that is present but null still blocks it and leads
  // to default. Likewise an absent config becomes {} while an explicit null stays null.
  const Case cases[] = {
      {"empty body",
       json::object(),
       {{"cfg", gen}, {"config", json::object()}, {"ok", true}, {"overlayId", "overlay"}, {"sid", "default"}},
       "default:overlay:" + gen},
      {"names trimmed, kept unsanitised",
       {{"sid", "  Ses_1 "}, {"overlayId", " Chat Main "}, {"cfg", " Current "}, {"config", {{"fontSize", 18}}}},
       {{"cfg", "Current"}, {"config", {{"fontSize", 18}}}, {"ok", true}, {"overlayId", "Chat Main"}, {"sid", "Ses_1"}},
       "ses_1:chat-main:current"},
      {"sessionId when sid is absent",
       {{"sessionId", "s2"}, {"cfg", "a"}},
       {{"cfg", "a"}, {"config", json::object()}, {"ok", true}, {"overlayId", "overlay"}, {"sid", "s2"}},
       "s2:overlay:a"},
      {"sid null wins over sessionId",
       {{"sid", nullptr}, {"sessionId", "s2"}, {"cfg", "a"}},
       {{"cfg", "a"}, {"config", json::object()}, {"ok", true}, {"overlayId", "overlay"}, {"sid", "default"}},
       "default:overlay:a"},
      {"config null stays null; blank and mistyped names fall back",
       {{"config", nullptr}, {"cfg", "   "}, {"overlayId", 5}},
       {{"cfg", gen}, {"config", nullptr}, {"ok", true}, {"overlayId", "overlay"}, {"sid", "default"}},
       "default:overlay:" + gen},
      {"config of any kind",
       {{"cfg", "x"}, {"config", json::array({1, "two"})}},
       {{"cfg", "x"}, {"config", json::array({1, "two"})}, {"ok", true}, {"overlayId", "overlay"}, {"sid", "default"}},
       "default:overlay:x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto saved = save_overlay_config(*state, c.body, clock);
    ASSERT_TRUE(saved) << saved.error().display();
    json want = c.want;
    want["updatedAt"] = 1'700'000'123'456;
    EXPECT_EQ(*saved, want);
    // The outer value says whether the store could be read, the inner whether the row exists, so
    // both are checked before the double dereference.
    auto row = kv_get(*state, "overlay_config", c.key);
    ASSERT_TRUE(row && *row);
    EXPECT_EQ(**row, want);
  }
}

TEST_F(OverlayConfigTest, SavedRecordRoundTripsBySessionOverlayAndSnapshot) {
  const json body{{"sid", "Ses_1"}, {"overlayId", "Chat Main"}, {"cfg", "current"}, {"config", {{"a", 1}}}};
  auto saved = save_overlay_config(*state, body, clock);
  ASSERT_TRUE(saved);
  auto got = get_overlay_config(*state, "Ses_1", "Chat Main", "current");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, *saved);
  // Names that clean alike share the row.
  EXPECT_EQ(*get_overlay_config(*state, "ses_1", "chat-main", " current "), *saved);
  // Another snapshot of the same overlay is a different row.
  EXPECT_EQ(*get_overlay_config(*state, "Ses_1", "Chat Main", "other"),
            (json{{"error", "config-not-found"}, {"ok", false}}));
  // A later save of the same key replaces the row whole.
  auto again = save_overlay_config(*state, {{"sid", "ses_1"}, {"overlayId", "chat main"}, {"cfg", "current"}}, clock);
  // This save has no config, so the row now holds {} and nothing of the earlier {"a":1}.
  ASSERT_TRUE(again);
  EXPECT_EQ(*get_overlay_config(*state, "Ses_1", "Chat Main", "current"), *again);
}

TEST_F(OverlayConfigTest, GetAnswersMissingCfgAndUsesDefaults) {
  const json missing{{"error", "missing-cfg"}, {"ok", false}};
  // A missing or blank cfg is an ordinary answer with ok false, not a failed result, so there is a
  // value to dereference.
  EXPECT_EQ(*get_overlay_config(*state, "s", "o", std::nullopt), missing);
  EXPECT_EQ(*get_overlay_config(*state, "s", "o", "  "), missing);
  ASSERT_TRUE(save_overlay_config(*state, {{"cfg", "!!!"}}, clock));
  // "!!!" cleans to the fallback "cfg", under the default session and overlay.
  auto got = get_overlay_config(*state, std::nullopt, std::nullopt, "###");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["cfg"], "!!!");
}

TEST_F(OverlayConfigTest, StoreFailuresAreErrorsAndStoreNothing) {
  // From here store calls fail. That comes back as an error, unlike a row that is not found, which
  // comes back as JSON.
  state->db.mark_broken();
  auto saved = save_overlay_config(*state, {{"cfg", "a"}}, clock);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().display(), "Database lock failed.");
  auto got = get_overlay_config(*state, "s", "o", "a");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().display(), "Database lock failed.");
}

// The theme id is trimmed and replaces an existing templateId; a blank id or a config that is not
// an object leaves the config unchanged.
TEST(OverlayThemeOverride, SetsTemplateIdOnObjectsOnly) {
  EXPECT_EQ(overlay_config_with_theme_override({{"fontSize", 18}}, " neon "),
            (json{{"fontSize", 18}, {"templateId", "neon"}}));
  EXPECT_EQ(overlay_config_with_theme_override({{"templateId", "glass"}}, "neon"), (json{{"templateId", "neon"}}));
  EXPECT_EQ(overlay_config_with_theme_override({{"fontSize", 18}}, "  "), (json{{"fontSize", 18}}));
  EXPECT_EQ(overlay_config_with_theme_override(json::array({1}), "neon"), json::array({1}));
}

}  // namespace
}  // namespace velmo
