// The default settings document of the gift game.
#include <gtest/gtest.h>

#include "game_dock/default_game_overlay.h"

namespace velmo {
namespace {

// An edit to one returned document must not reach an earlier copy or a later call. So a is changed
// only after b is taken, and b is then compared with a third call.
TEST(DefaultGameOverlay, IsAFreshSortedDocumentOnEveryCall) {
  auto a = default_game_overlay();
  const auto b = default_game_overlay();
  EXPECT_EQ(a, b);
  a["contestants"]["left"]["displayName"] = "changed";
  a["giftRules"][0]["percentPerCoin"] = 9;
  EXPECT_EQ(b, default_game_overlay());

  const std::string text = b.dump();
  // The JSON library keeps object keys in sorted order, so the dump starts with audio and ends
  // with template. Matching on the text also pins how the numbers are written.
  EXPECT_TRUE(text.starts_with(R"({"audio":{"crowdVolume":0.18,"enabled":true,"sfxVolume":0.42},)")) << text;
  EXPECT_TRUE(text.ends_with(R"("targetPercent":100,"template":"energy-duel"})")) << text;
  EXPECT_LT(text.find("\"contestants\""), text.find("\"countdownSeconds\""));
  EXPECT_TRUE(text.find(R"("left":{"accentColor":"#006600","beamColor":"#d71920","countryCode":"PT",)"
                        R"("countryName":"Portugal",)") != std::string::npos)
      << text;

  // The members the native side reads, with their JSON kinds.
  EXPECT_TRUE(b["targetPercent"].is_number_integer());
  // Comparing JSON numbers ignores their kind, so 3.0 would equal 3 here. The separate
  // is_number_integer check is what fails if the default turns into a float.
  EXPECT_EQ(b["countdownSeconds"], 3);
  EXPECT_TRUE(b["countdownSeconds"].is_number_integer());
  EXPECT_EQ(b["autoResetSeconds"], 10);
  EXPECT_EQ(b["autoStartMatch"], false);
  EXPECT_TRUE(b["audio"]["crowdVolume"].is_number_float());
  // Comparing dumped text is stricter than comparing values: a percentPerCoin of 1.0 would print
  // differently and fail.
  EXPECT_EQ(b["giftRules"].dump(),
            R"([{"fixedPercent":0,"giftId":"","giftName":"Mawar","id":"left-rose","maxGainPercent":12,)"
            R"("percentPerCoin":1,"side":"left"},{"fixedPercent":0,"giftId":"","giftName":"Doughnut",)"
            R"("id":"right-doughnut","maxGainPercent":12,"percentPerCoin":1,"side":"right"}])");
  EXPECT_EQ(b["contestants"]["right"]["countryCode"], "AR");
  EXPECT_EQ(b["contestants"]["right"]["beamColor"], "#59b7ff");
  EXPECT_EQ(b["contestants"]["right"]["accentColor"], "#f6c445");
}

}  // namespace
}  // namespace velmo
