#pragma once
// The one reader of JSON texts that come from outside the program: request
// bodies, peer answers, files and stored payloads. A text is exactly one JSON
// value with only JSON white space around it. The whole byte range counts:
// a NUL byte is never taken as the end of the text, and a byte-order mark is
// not white space. Nesting is limited so that no value too deep for the
// recursive writer, comparison or copy is ever read, stored or written.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

// Arrays and objects may nest this deep: "[[1]]" is 2 levels.
inline constexpr std::size_t kMaxJsonDepth = 128;

// The value of `text`, or a `Json` error. Texts of the failures that the
// reader finds itself ("{what} at line {l} column {c}", bytes counted from 1):
//   "expected value"  nothing at the start is a JSON value (an empty or blank
//                     text, a byte-order mark, an HTML page);
//   "NUL byte"        a NUL byte anywhere;
//   "nesting deeper than 128 levels".
// Any other fault carries the JSON library's own description.
DResult<nlohmann::json> read_json_text(std::string_view text);

}  // namespace velmo
