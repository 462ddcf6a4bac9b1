/*
 * Builds the scripts the shell runs in a page and reads the messages a page posts back. The token
 * from new_bridge_token goes into bridge_script, while answer_script and event_script carry later
 * traffic to the page. Text placed in a script passes through js_string first, so quotes or line
 * breaks in it can't end the literal early.
 */
#include "platform/bridge_protocol.h"

#include <openssl/rand.h>

#include <array>

#include "platform/bridge_script_text.h"

namespace velmo::platform {
namespace {

using Json = nlohmann::json;

// A JavaScript string literal for `text` (JSON's quoting, ASCII only so that
// no line separator ends the literal).
std::string js_string(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace

std::string bridge_script(std::string_view token) {
  std::string out(kBridgeScriptTemplate);
  // The marker is a string literal in the file, so that the file stays valid
  // JavaScript; it is replaced together with its quotes.
  const std::string_view marker = "\"@TOKEN@\"";
  // The template must contain the marker: if find gave npos, replace would throw
  // std::out_of_range.
  out.replace(out.find(marker), marker.size(), js_string(token));
  return out;
}

// Turns 24 random bytes into 48 hex digits, high half first, so 0xa7 becomes "a7". Returns an
// empty string when the random source fails, which callers must check for.
std::string new_bridge_token() {
  std::array<unsigned char, 24> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

Result<BridgeMessage> parse_bridge_message(std::string_view text) {
  auto doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::unexpected("a bridge message must be a JSON object");
  const auto id = doc.find("id");
  // A number written as 1.0 is a float to the parser and is refused.
  if (id == doc.end() || !id->is_number_integer()) return std::unexpected("a bridge message needs an integer `id`");
  const auto cmd = doc.find("cmd");
  if (cmd == doc.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return std::unexpected("a bridge message needs a command name `cmd`");
  BridgeMessage m;
  m.id = id->get<std::int64_t>();
  m.cmd = cmd->get<std::string>();
  // Missing or null arguments leave `args` as the empty object.
  if (const auto args = doc.find("args"); args != doc.end() && !args->is_null()) {
    if (!args->is_object()) return std::unexpected("the arguments of `" + m.cmd + "` must be a JSON object");
    m.args = std::move(*args);
  }
  return m;
}

// The JSON body travels as a quoted string, so (7, true, "{}") ends in answer(7,true,"{}"). The &&
// guard makes the script do nothing on a page without the bridge.
std::string answer_script(std::int64_t id, bool ok, std::string_view json_text) {
  return "window.__velmoBridge&&window.__velmoBridge.answer(" + std::to_string(id) + "," + (ok ? "true" : "false") +
         "," + js_string(json_text) + ");";
}

std::string event_script(std::string_view event, std::string_view json_text) {
  return "window.__velmoBridge&&window.__velmoBridge.event(" + js_string(event) + "," + js_string(json_text) + ");";
}

}  // namespace velmo::platform
