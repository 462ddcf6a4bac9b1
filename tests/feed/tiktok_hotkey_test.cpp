/*
 * Checks how hotkey text becomes key codes: the text is split at plus signs, each part is trimmed
 * and looked up without regard to case, and empty parts are dropped. Simulating a hotkey parses it
 * first, so a bad text gets its own error and only a valid one reaches the refusal for the
 * platform. These tests therefore expect to run on a system other than Windows.
 */
#include "live/tiktok_hotkey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {
namespace {

struct Accepted {
  std::string text;
  std::vector<std::uint8_t> codes;
};

TEST(TikTokHotkey, AcceptedTextsParseToKeyCodesInOrder) {
  // Letters and digits give the character code of their upper-case form, so "a" is 65 and "0" is
  // 48. F1 to F24 give 111 plus the number, so F24 is 135, and leading zeros are ignored: f09 is
  // 120. A lone F is the letter, 70. Repeated keys are kept.
  const std::vector<Accepted> cases = {
      {"  ctrl + shift + f5  ", {17, 16, 116}},
      {"ALT+TAB", {18, 9}},
      {"a", {65}},
      {"Z", {90}},
      {"0+9", {48, 57}},
      {"F", {70}},
      {"F1", {112}},
      {"F24", {135}},
      {"f09", {120}},
      {"F0000000000000000000012", {123}},
      {"Meta+Win+Windows", {91, 91, 91}},
      {"Ctrl+", {17}},
      {"Ctrl++A", {17, 65}},
      {"bksp+Backspace+enter+esc+Escape+space", {8, 8, 13, 27, 27, 32}},
      {"PgUp+PGDN+End+Home", {33, 34, 35, 36}},
      {"left+up+right+down+del+delete+control", {37, 38, 39, 40, 46, 46, 17}},
      {"a+a", {65, 65}},
      // Unicode upper-casing: a long s reads as S.
      {"\xC5\xBFhift", {16}},
  };
  for (const auto& c : cases) {
    auto parsed = parse_tiktok_hotkey(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().display();
    EXPECT_EQ(*parsed, c.codes) << c.text;
    // A valid hotkey still ends with the platform refusal.
    auto simulated = simulate_tiktok_hotkey(c.text);
    ASSERT_FALSE(simulated.has_value()) << c.text;
    EXPECT_EQ(simulated.error().display(), "TikTok hotkey is only supported on Windows right now.") << c.text;
  }
}

struct Refused {
  std::string text;
  std::string error;
};

TEST(TikTokHotkey, RefusedTextsNameTheFirstUnsupportedKeyAsWritten) {
  // Parsing stops at the first unknown part, so Cmd is named and Option after it is not. The name
  // appears trimmed but in its original case.
  const std::vector<Refused> cases = {
      {"", "TikTok hotkey is empty."},
      {"   ", "TikTok hotkey is empty."},
      {"+", "TikTok hotkey is empty."},
      {" + +  + ", "TikTok hotkey is empty."},
      {"Ctrl+Cmd+X", "Unsupported TikTok hotkey key: Cmd"},
      {"Ctrl + Cmd + Option", "Unsupported TikTok hotkey key: Cmd"},
      {"F25", "Unsupported TikTok hotkey key: F25"},
      {"F0", "Unsupported TikTok hotkey key: F0"},
      {"fx", "Unsupported TikTok hotkey key: fx"},
      {"F-1", "Unsupported TikTok hotkey key: F-1"},
      {"option", "Unsupported TikTok hotkey key: option"},
      {"Insert", "Unsupported TikTok hotkey key: Insert"},
      {"PgDown", "Unsupported TikTok hotkey key: PgDown"},
      {"ctrl+ ! ", "Unsupported TikTok hotkey key: !"},
      {"\xC3\xA9", "Unsupported TikTok hotkey key: \xC3\xA9"},
      {"\xC3\x9F", "Unsupported TikTok hotkey key: \xC3\x9F"},  // upper-cases to two letters
  };
  for (const auto& c : cases) {
    auto simulated = simulate_tiktok_hotkey(c.text);
    ASSERT_FALSE(simulated.has_value()) << c.text;
    EXPECT_EQ(simulated.error().display(), c.error) << c.text;
  }
}

TEST(TikTokHotkey, SingleKeyNamesAreTrimmedAndCaseFree) {
  EXPECT_EQ(tiktok_hotkey_virtual_key_code(" tab ").value(), 9);
  EXPECT_EQ(tiktok_hotkey_virtual_key_code("wInDoWs").value(), 91);
  auto bad = tiktok_hotkey_virtual_key_code(" cmd ");
  ASSERT_FALSE(bad.has_value());
  // A direct lookup quotes its argument untrimmed, hence the two spaces after the colon. In a full
  // hotkey the parts are trimmed before they are looked up.
  EXPECT_EQ(bad.error().display(), "Unsupported TikTok hotkey key:  cmd ");
}

}  // namespace
}  // namespace velmo
