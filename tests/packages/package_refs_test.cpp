// Saved settings that name packages no longer installed fall back to built-in choices.
#include <gtest/gtest.h>

#include <memory>

#include "packages/package_refs.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// Checks how references such as remote-theme:id@version in saved settings are judged missing and
// swapped for built-in choices. The tests climb three levels: one text against the installed keys,
// one config object edited in place, and the rows of a store, where only changed rows are written
// and counted. The last test covers the conditional write, which keeps a newer save from being
// overwritten by a value worked out from an older read.
TEST(RemotePackageRef, MissingReferences) {
  const InstalledPackageKeys installed{"neon@1.0", "a@b@2"};
  struct Case {
    const char* text;
    const char* prefix;
    bool missing;
  };
  const Case cases[] = {
      {"remote-animation:neon@1.0", "remote-animation:", false},
      {"remote-animation: neon @ 1.0 ", "remote-animation:", false},
      {"remote-animation:neon@2.0", "remote-animation:", true},
      {"remote-theme:a@b@2", "remote-theme:", false},
      {"remote-theme:neon", "remote-theme:", false},
      {"remote-theme: @1.0", "remote-theme:", false},
      {"remote-theme:neon@ ", "remote-theme:", false},
      {"Remote-Theme:x@1", "remote-theme:", false},
      {" remote-theme:x@1", "remote-theme:", false},
      {"remote-theme:x@1", "remote-animation:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(remote_package_ref_missing(c.text, c.prefix, installed), c.missing);
  }
  // With nothing installed, a well formed reference is missing.
  EXPECT_TRUE(remote_package_ref_missing("remote-animation:neon@1.0", "remote-animation:", {}));
  // The name is compared without regard to case and needs no version, while the prefix must match
  // exactly, as the next check shows.
  EXPECT_TRUE(is_remote_random_flicker_animation("remote-animation:Random-Flicker-POP"));
  EXPECT_FALSE(is_remote_random_flicker_animation("REMOTE-animation:random-flicker-pop@1"));
  EXPECT_FALSE(is_remote_random_flicker_animation("remote-theme:random-flicker-pop@1"));
}

TEST(SanitizeRefsInConfig, FallbacksAndDefaultThemes) {
  const InstalledPackageKeys installed{"kept@1"};
  struct Case {
    const char* name;
    json config;
    std::optional<std::string> overlay_id;
    json want;
  };
  const json gone_theme = "remote-theme:gone@1";
  // "kept@1/random-flicker-pop@1" is looked up as a whole, so the installed kept@1 does not match
  // and the value becomes random-flicker-pop. The theme fallback depends on the overlay: the
  // config's own id comes before the one passed in, and without a known id its fields decide, such
  // as milestones or displaySeconds with messageText. Non-string values stay.
  const Case cases[] = {
      {"animations",
       {{"animation", "remote-animation:gone@1"}, {"joinAnimation", "remote-animation:kept@1/random-flicker-pop@1"}},
       std::nullopt,
       {{"animation", "floating-animation-horizontal"}, {"joinAnimation", "random-flicker-pop"}}},
      {"themes of chat highlight",
       {{"id", "chat-highlight"}, {"themeId", gone_theme}, {"templateId", gone_theme}},
       std::nullopt,
       {{"id", "chat-highlight"}, {"themeId", "minimalist-white-highlight"}, {"templateId", "glass"}}},
      {"overlay id passed in", {{"themeId", gone_theme}}, "gift-alert-main", {{"themeId", "premium-neon-banner"}}},
      {"own id wins",
       {{"id", "join-main"}, {"themeId", gone_theme}},
       "gift-alert-main",
       {{"id", "join-main"}, {"themeId", "glass"}}},
      {"milestones", {{"milestones", 1}, {"themeId", gone_theme}}, "x", {{"milestones", 1}, {"themeId", "glow-heart"}}},
      {"alert layout",
       {{"displaySeconds", 1}, {"messageText", ""}, {"themeId", gone_theme}},
       std::nullopt,
       {{"displaySeconds", 1}, {"messageText", ""}, {"themeId", "minimal-purple"}}},
      {"wrong prefixes stay",
       {{"animation", "remote-theme:gone@1"}, {"themeId", "remote-animation:gone@1"}, {"templateId", 5}},
       std::nullopt,
       {{"animation", "remote-theme:gone@1"}, {"themeId", "remote-animation:gone@1"}, {"templateId", 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The function edits its argument, so each case works on a copy and c.config stays as the
    // reference for the changed flag.
    json config = c.config;
    const bool changed = sanitize_overlay_package_refs_in_config(config, installed, c.overlay_id);
    EXPECT_EQ(config, c.want);
    EXPECT_EQ(changed, c.want != c.config);
  }
  // A config that is not an object is left alone and reported as unchanged.
  json not_object = "x";
  EXPECT_FALSE(sanitize_overlay_package_refs_in_config(not_object, installed, std::nullopt));
}

class SavedStateRefsTest : public ::testing::Test {
 protected:
  // Declared before the store, so the folder exists when the store is made in it and outlives the
  // fixture's hold on the store.
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
};

TEST_F(SavedStateRefsTest, RewritesOnlyChangedRowsAndCountsThem) {
  const json gone = "remote-theme:gone@1";
  // Nothing here may change: gameInteractiveOverlay is not rewritten even with a missing theme,
  // and joinOverlay is not an object.
  const json untouched{{"gameInteractiveOverlay", {{"themeId", gone}}}, {"joinOverlay", "x"}};
  // The 5 among the overlays checks that an element that is not an object is passed over and kept.
  ASSERT_TRUE(kv_set(*state, "app_state", "s1",
                     json{{"overlays", {{{"id", "chat-highlight"}, {"themeId", gone}}, 5}},
                          {"likeOverlay", {{"templateId", gone}}},
                          {"gameInteractiveOverlay", {{"themeId", gone}}}}));
  ASSERT_TRUE(kv_set(*state, "app_state", "s2", untouched));
  ASSERT_TRUE(kv_set(*state, "overlay_config", "default:gift-alert-main:c1",
                     json{{"overlayId", "gift-alert-main"}, {"config", {{"themeId", gone}}}}));
  ASSERT_TRUE(kv_set(*state, "overlay_config", "default:x:c2", json{{"overlayId", "x"}}));
  // The sealed form is kept because comparing decoded values would not show a rewrite with equal
  // content.
  const auto sealed_s2 = **kv_get_sealed(*state, "app_state", "s2");

  // Counts rows, not references: s1 has two replaced values but adds one, and the gift-alert-main
  // row adds the other.
  EXPECT_EQ(*sanitize_overlay_package_refs_in_saved_state(*state, {}), 2u);
  EXPECT_EQ(**kv_get(*state, "app_state", "s1"),
            (json{{"overlays", {{{"id", "chat-highlight"}, {"themeId", "minimalist-white-highlight"}}, 5}},
                  {"likeOverlay", {{"templateId", "glass"}}},
                  {"gameInteractiveOverlay", {{"themeId", gone}}}}));
  EXPECT_EQ((**kv_get(*state, "overlay_config", "default:gift-alert-main:c1"))["config"]["themeId"],
            "premium-neon-banner");
  EXPECT_EQ(**kv_get_sealed(*state, "app_state", "s2"), sealed_s2);  // not written
  // The fallbacks are not remote references, so a second pass finds nothing to do.
  EXPECT_EQ(*sanitize_overlay_package_refs_in_saved_state(*state, {}), 0u);

  // Comes last, since the store reports a failed lock from here on.
  state->db.mark_broken();
  EXPECT_EQ(sanitize_overlay_package_refs_in_saved_state(*state, {}).error().display(), "Database lock failed.");
}

TEST_F(SavedStateRefsTest, ASaveBetweenListingAndRewriteSurvives) {
  const json listed{{"joinOverlay", {{"themeId", "remote-theme:gone@1"}}}};
  const json saved_later{{"joinOverlay", {{"themeId", "remote-theme:new@2"}}}};
  ASSERT_TRUE(kv_set(*state, "app_state", "s1", saved_later));
  json next = listed;
  next["joinOverlay"]["themeId"] = "glass";
  // Plays the race by hand: the row already holds the later save, so the write expecting the
  // listed value is turned down.
  EXPECT_FALSE(*kv_replace_if_unchanged(*state, "app_state", "s1", listed, next));
  EXPECT_EQ(**kv_get(*state, "app_state", "s1"), saved_later);
  EXPECT_TRUE(*kv_replace_if_unchanged(*state, "app_state", "s1", saved_later, next));
  EXPECT_EQ(**kv_get(*state, "app_state", "s1"), next);
  // A row that does not exist counts as changed and is not created.
  EXPECT_FALSE(*kv_replace_if_unchanged(*state, "app_state", "gone", listed, next));
  EXPECT_FALSE(*kv_get(*state, "app_state", "gone"));
}

}  // namespace
}  // namespace velmo
