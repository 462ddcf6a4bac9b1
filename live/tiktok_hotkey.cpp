/*
 * Turns a shortcut text into Windows virtual-key codes: the text is split at "+", each piece is
 * trimmed and upper-cased, and the result is looked up. A single letter or digit is its own code,
 * function keys are computed, and the remaining names come from a table of aliases. The first
 * unknown name ends the parse with its error. The command at the end runs the same parse purely as
 * validation, so a bad text gets its own message before the platform refusal.
 */
#include "live/tiktok_hotkey.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "store/text.h"

namespace velmo {
namespace {

// Full Unicode upper-casing, so that e.g. a long s ("ſ") reads as "S" the
// way the rest of the system compares key names.
std::string to_upper_unicode(std::string_view text) {
  // Text that is not valid UTF-8 stays away from ICU, which would put replacement characters in
  // place of the bad bytes; here only a to z change.
  if (!is_valid_utf8(text)) {
    std::string out(text);
    for (auto& ch : out)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
  }
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

// "F" and a decimal number 1 to 24 (leading zeros allowed).
std::optional<std::uint8_t> function_key_code(std::string_view name) {
  if (name.size() < 2 || name.front() != 'F') return std::nullopt;
  std::string_view digits = name.substr(1);
  for (char c : digits)
    if (!is_ascii_digit(c)) return std::nullopt;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Leading zeros are gone by now ("F005" has become "5"), and two digits at most keep the int
  // below 100 however long the input is.
  if (digits.size() > 2) return std::nullopt;
  int number = 0;
  for (char c : digits) number = number * 10 + (c - '0');
  if (number < 1 || number > 24) return std::nullopt;
  // F1 is 112 and F24 is 135, so F5 gives 111 + 5 = 116.
  return static_cast<std::uint8_t>(111 + number);
}

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 24> kNamedKeys{{
    {"BACKSPACE", 8}, {"BKSP", 8}, {"TAB", 9},     {"ENTER", 13},  {"SHIFT", 16},   {"CTRL", 17},
    {"CONTROL", 17},  {"ALT", 18}, {"ESC", 27},    {"ESCAPE", 27}, {"SPACE", 32},   {"PGUP", 33},
    {"PGDN", 34},     {"END", 35}, {"HOME", 36},   {"LEFT", 37},   {"UP", 38},      {"RIGHT", 39},
    {"DOWN", 40},     {"DEL", 46}, {"DELETE", 46}, {"WIN", 91},    {"WINDOWS", 91}, {"META", 91},
}};

}  // namespace

DResult<std::uint8_t> tiktok_hotkey_virtual_key_code(std::string_view key_name) {
  const std::string name = to_upper_unicode(trim(key_name));
  if (name.size() == 1 && (is_ascii_upper(name[0]) || is_ascii_digit(name[0])))
    return static_cast<std::uint8_t>(name[0]);
  if (auto code = function_key_code(name)) return *code;
  for (const auto& [known, code] : kNamedKeys)
    if (known == name) return code;
  return fail("Unsupported TikTok hotkey key: " + std::string(key_name));
}

DResult<std::vector<std::uint8_t>> parse_tiktok_hotkey(std::string_view hotkey) {
  std::vector<std::uint8_t> codes;
  bool any_piece = false;
  std::size_t start = 0;
  // "Ctrl++F5" is read as "Ctrl", an empty piece and "F5", giving 17 and 116. After a trailing "+"
  // start equals the size, which substr still accepts and answers with an empty piece.
  while (start <= hotkey.size()) {
    const std::size_t plus = hotkey.find('+', start);
    const std::size_t end = plus == std::string_view::npos ? hotkey.size() : plus;
    const std::string piece = trim(hotkey.substr(start, end - start));
    if (!piece.empty()) {
      any_piece = true;
      auto code = tiktok_hotkey_virtual_key_code(piece);
      if (!code) return std::unexpected(code.error());
      codes.push_back(*code);
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (!any_piece) return fail(kTikTokHotkeyEmpty);
  return codes;
}

DResult<nlohmann::json> simulate_tiktok_hotkey(std::string_view hotkey) {
  if (trim(hotkey).empty()) return fail(kTikTokHotkeyEmpty);
  if (auto codes = parse_tiktok_hotkey(hotkey); !codes) return std::unexpected(codes.error());
  return fail(kTikTokHotkeyWindowsOnly);
}

}  // namespace velmo
