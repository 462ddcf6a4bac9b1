/*
 * Checks two payload builders: the theme catalog read from the stored manifest, and the welcome
 * card template made from a config object. Both replace missing or mistyped members with defaults
 * instead of failing; the catalog fails if the store cannot be read. The catalog tests read from a
 * fresh store, while the card tests call the builder directly, with no store. Output is compared
 * as dumped text where the exact bytes or the member order count.
 */
#include <gtest/gtest.h>

#include "overlay_server/theme_catalog.h"
#include "overlay_server/welcome_card.h"
#include "store/kv_store.h"
#include "tests/support/test_desktop_state.h"

namespace velmo {
namespace {

using nlohmann::json;

TEST(ThemeCatalog, ReadsTheStoredManifestWithDefaults) {
  struct Case {
    const char* name;
    std::optional<json> manifest;
    std::string want;
  };
  // Kinds are strict: 1.5e12 is a floating-point number and gives 0, a numeric configVersion gives
  // an empty text, and an object in place of themes gives an empty list. 18446744073709551615 is
  // 2^64-1, above the signed 64-bit limit of 2^63-1, so it also gives 0. Entries inside themes are
  // passed on unchecked, as the plain "raw" shows.
  const Case cases[] = {
      {"nothing stored", std::nullopt,
       R"({"last_checked_at":0,"config_version":"","theme_manifest_version":"","themes":[]})"},
      {"all members",
       json{{"lastCheckedAt", 1700000000000},
            {"configVersion", "7"},
            {"themeManifestVersion", "t3"},
            {"themes", json::array({{{"id", "neon"}, {"name", "Neon"}}, "raw"})},
            {"other", 1}},
       R"({"last_checked_at":1700000000000,"config_version":"7","theme_manifest_version":"t3","themes":[{"id":"neon","name":"Neon"},"raw"]})"},
      {"wrong kinds", json{{"lastCheckedAt", 1.5e12}, {"configVersion", 3}, {"themes", {{"a", 1}}}},
       R"({"last_checked_at":0,"config_version":"","theme_manifest_version":"","themes":[]})"},
      {"negative time kept", json{{"lastCheckedAt", -5}},
       R"({"last_checked_at":-5,"config_version":"","theme_manifest_version":"","themes":[]})"},
      {"time beyond the signed range", json{{"lastCheckedAt", 18446744073709551615ULL}},
       R"({"last_checked_at":0,"config_version":"","theme_manifest_version":"","themes":[]})"},
      {"manifest not an object", json::array({1}),
       R"({"last_checked_at":0,"config_version":"","theme_manifest_version":"","themes":[]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each row, so a manifest saved by one row is not read by the next.
    testing::TempDir dir;
    auto state = testing::make_test_state(dir.path);
    if (c.manifest) {
      ASSERT_TRUE(kv_set(state->store, "remote_config", "manifest", *c.manifest));
    }
    auto catalog = get_theme_catalog(state->store);
    ASSERT_TRUE(catalog) << catalog.error().display();
    // Comparing the dump also fixes the member order, which starts with last_checked_at and is not
    // alphabetical.
    EXPECT_EQ(to_json(*catalog).dump(), c.want);
  }
}

TEST(ThemeCatalog, StoreFailureIsTheError) {
  testing::TempDir dir;
  auto state = testing::make_test_state(dir.path);
  state->store.db.mark_broken();
  auto catalog = get_theme_catalog(state->store);
  ASSERT_FALSE(catalog);
  EXPECT_EQ(catalog.error().display(), "Database lock failed.");
}

TEST(WelcomeCard, DefaultCardByteForByte) {
  // The members stand in alphabetical order, as nlohmann::json sorts its keys. {{avatar}},
  // {{displayName}} and {{level}} stay in the text unfilled.
  const std::string want =
      R"({"fontSize":18,"htmlTemplate":"<div class=\"velmo-welcome-card velmo-welcome-card-glass\" data-velmo-welcome-card>)"
      R"(<img data-velmo-field=\"avatar\" class=\"velmo-welcome-avatar\" src=\"{{avatar}}\" alt=\"\">)"
      R"(<span data-velmo-field=\"copy\" class=\"velmo-welcome-copy\">)"
      R"(<span data-velmo-field=\"username\" class=\"velmo-welcome-name\">{{displayName}}</span>)"
      R"(<span data-velmo-field=\"badgeLevelUser\" class=\"velmo-welcome-level\">{{level}}</span>)"
      R"(<span data-velmo-field=\"message\" class=\"velmo-welcome-message\">Sudah Join</span></span></div>",)"
      R"("kind":"welcome-card-template","statusText":"Sudah Join","templateId":"glass",)"
      R"("visibleFields":{"avatar":true,"badgeLevelUser":true,"message":true,"time":false,"username":true}})";
  // An empty object, an array and a plain string give the same card, so a config of the wrong kind
  // counts as an empty one.
  EXPECT_EQ(welcome_card_template_payload(json::object()).dump(), want);
  EXPECT_EQ(welcome_card_template_payload(json::array()).dump(), want);
  EXPECT_EQ(welcome_card_template_payload(json("x")).dump(), want);
}

TEST(WelcomeCard, MembersAndTheirFallbacks) {
  struct Case {
    const char* name;
    json config;
    json fontSize;
    std::string templateId, statusText;
    json fields;  // avatar, badgeLevelUser, message, username
  };
  const json all_true{
      {"avatar", true}, {"badgeLevelUser", true}, {"message", true}, {"time", false}, {"username", true}};
  auto with = [&](const char* k, bool v) {
    json f = all_true;
    f[k] = v;
    return f;
  };
  // A visibility flag comes from visibleFields if it is a boolean there, then from its top-level
  // fallback such as showAvatar, and is otherwise true; time is the exception. Font size accepts
  // integers, negative ones too; 24.0 and "24" fall back to 18.
  const Case cases[] = {
      {"font size integer", {{"fontSize", 24}}, 24, "glass", "Sudah Join", all_true},
      {"font size negative", {{"fontSize", -3}}, -3, "glass", "Sudah Join", all_true},
      {"font size float", {{"fontSize", 24.0}}, 18, "glass", "Sudah Join", all_true},
      {"font size text", {{"fontSize", "24"}}, 18, "glass", "Sudah Join", all_true},
      {"visibleFields beats the fallback",
       {{"visibleFields", {{"avatar", false}}}, {"showAvatar", true}},
       18,
       "glass",
       "Sudah Join",
       with("avatar", false)},
      {"mistyped visibleFields uses the fallback",
       {{"visibleFields", {{"avatar", "no"}}}, {"showAvatar", false}},
       18,
       "glass",
       "Sudah Join",
       with("avatar", false)},
      {"time is always false", {{"visibleFields", {{"time", true}}}}, 18, "glass", "Sudah Join", all_true},
      {"showUsername fallback", {{"showUsername", false}}, 18, "glass", "Sudah Join", with("username", false)},
      {"message and badge fallbacks",
       {{"message", false}, {"badgeLevelUser", false}},
       18,
       "glass",
       "Sudah Join",
       [&] {
         json f = with("message", false);
         f["badgeLevelUser"] = false;
         return f;
       }()},
      {"texts kept as given", {{"templateId", ""}, {"statusText", ""}}, 18, "", "", all_true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json card = welcome_card_template_payload(c.config);
    EXPECT_EQ(card["fontSize"], c.fontSize);
    EXPECT_EQ(card["templateId"], c.templateId);
    EXPECT_EQ(card["statusText"], c.statusText);
    EXPECT_EQ(card["visibleFields"], c.fields);
    EXPECT_EQ(card["kind"], "welcome-card-template");
  }
  // An empty templateId is kept, not replaced by glass, so the class name ends in a bare dash.
  const std::string html = welcome_card_template_payload({{"templateId", ""}})["htmlTemplate"];
  EXPECT_TRUE(html.starts_with(R"(<div class="velmo-welcome-card velmo-welcome-card-" data-velmo-welcome-card>)"));
}

TEST(WelcomeCard, EscapesTemplateIdAndStatusTextInTheFragmentOnly) {
  const json card =
      welcome_card_template_payload({{"templateId", "a\"b<"}, {"statusText", "Tom & \"Jerry\" 'x' <b> é"}});
  // The JSON members keep the raw text. Escaping happens in the HTML, where the quote in the
  // template id would otherwise end the class attribute early; é passes unchanged.
  EXPECT_EQ(card["statusText"], "Tom & \"Jerry\" 'x' <b> é");
  EXPECT_EQ(card["templateId"], "a\"b<");
  const std::string html = card["htmlTemplate"];
  EXPECT_NE(html.find(R"(class="velmo-welcome-card velmo-welcome-card-a&quot;b&lt;")"), std::string::npos);
  EXPECT_NE(html.find(R"(class="velmo-welcome-message">Tom &amp; &quot;Jerry&quot; &#39;x&#39; &lt;b&gt; é</span>)"),
            std::string::npos);
}

}  // namespace
}  // namespace velmo
