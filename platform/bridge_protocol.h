#pragma once
// The pages' command bridge as both sides speak it. A script put into every
// top-level page before its own scripts run gives the page `invoke`,
// `listen`, `unlisten` and `emit` (on `window.__velmo`) and the channel
// `window.__velmoIpc`; it posts [token, text] to the window's message
// handler, text being {"id": n, "cmd": name, "args": {...}}. The shell
// answers through `window.__velmoBridge.answer(id, ok, json text)` and
// delivers events through `window.__velmoBridge.event(name, json text)`.
//
// The token lives only inside that script, so a frame the script was not
// put into (an embedded player, an advertisement) cannot post commands even
// though the message handler is visible to it.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/app.h"

namespace velmo::platform {

// The name pages post to: window.webkit.messageHandlers.velmoIpc.
inline constexpr const char* kBridgeHandlerName = "velmoIpc";

// The script injected at document start, holding `token`: the text of
// platform/bridge_script.js (embedded by the build), whose "@TOKEN@" marker
// becomes `token` as a string literal.
std::string bridge_script(std::string_view token);

// A fresh random token (hex) for one run of the program.
std::string new_bridge_token();

struct BridgeMessage {
  std::int64_t id = 0;
  std::string cmd;
  nlohmann::json args = nlohmann::json::object();
};

// Reads the text a page posted. An error names what is wrong with it.
Result<BridgeMessage> parse_bridge_message(std::string_view text);

// The scripts that hand an answer or an event to the page.
std::string answer_script(std::int64_t id, bool ok, std::string_view json_text);
std::string event_script(std::string_view event, std::string_view json_text);

}  // namespace velmo::platform
