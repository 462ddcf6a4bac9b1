#pragma once
// Keyboard shortcuts that the automation runner asks the native side to
// press ("Ctrl+Shift+F5"): parsed into Windows virtual-key codes and checked
// key by key. Pressing them is a Windows facility; elsewhere the command only
// validates the text.
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kTikTokHotkeyEmpty = "TikTok hotkey is empty.";
inline constexpr const char* kTikTokHotkeyWindowsOnly = "TikTok hotkey is only supported on Windows right now.";

// One key name (blanks around it and letter case do not matter) to its
// virtual-key code, or "Unsupported TikTok hotkey key: {name}".
DResult<std::uint8_t> tiktok_hotkey_virtual_key_code(std::string_view key_name);

// Key names joined by "+", in the order written; empty pieces are dropped.
DResult<std::vector<std::uint8_t>> parse_tiktok_hotkey(std::string_view hotkey);

// The command: validates the text, then answers that key presses are
// Windows-only. Never succeeds on this platform.
DResult<nlohmann::json> simulate_tiktok_hotkey(std::string_view hotkey);

}  // namespace velmo
