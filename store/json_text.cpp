#include "store/json_text.h"

#include <algorithm>
#include <string>

namespace velmo {
namespace {

using nlohmann::json;

// "{what} at line {l} column {c}" for the byte at `offset` (both from 1).
DesktopError fault_at(std::string_view what, std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const auto line_start = before.rfind('\n');
  const std::size_t column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return DesktopError::json(std::string(what) + " at line " + std::to_string(line) + " column " +
                            std::to_string(column));
}

}  // namespace

DResult<json> read_json_text(std::string_view text) {
  // The library would skip a byte-order mark and stop at a NUL byte.
  if (text.starts_with("\xEF\xBB\xBF")) return fail(fault_at("expected value", text, 0));
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) return fail(fault_at("NUL byte", text, nul));

  // The library reads iteratively; only the depth it reports to the callback
  // needs a bound. Values past the bound are discarded as they are read.
  bool too_deep = false;
  const json::parser_callback_t limit_depth = [&too_deep](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) >= kMaxJsonDepth) {
      too_deep = true;
      return false;
    }
    return true;
  };
  const auto deep_fault = [] {
    return DesktopError::json("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  };
  try {
    json value = json::parse(text.begin(), text.end(), limit_depth);
    if (too_deep) return fail(deep_fault());
    return value;
  } catch (const json::parse_error& e) {
    if (too_deep) return fail(deep_fault());
    // A fault at the first byte that is not white space: no value begins.
    const std::size_t start = std::min(text.find_first_not_of(" \t\n\r"), text.size());
    if (e.byte == start + 1) return fail(fault_at("expected value", text, start));
    return fail(DesktopError::json(e.what()));
  } catch (const json::exception& e) {
    return fail(DesktopError::json(e.what()));
  }
}

}  // namespace velmo
