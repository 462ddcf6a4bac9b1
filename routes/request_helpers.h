#pragma once
// Small pure helpers every local route uses to read a request and describe a
// reply. They hold no state, take no lock and never fail.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "routes/local_http.h"

namespace velmo {

// Percent escapes and "+" decoded; the bytes read as UTF-8 (invalid -> U+FFFD).
std::string percent_decode(std::string_view text);

// The decoded value of the first parameter named exactly `name`.
std::optional<std::string> query_value(std::string_view query, std::string_view name);

// The trimmed string when `value` is a non-blank string, else the fallback.
std::string option_string(const nlohmann::json* value, std::string_view fallback);

// A query parameter read as a signed 64-bit decimal integer with an optional
// leading "+" or "-"; nothing when it does not read.
std::optional<std::int64_t> parse_query_i64(std::string_view text);

// The comma-separated "events" parameter, trimmed, empty pieces dropped.
std::optional<std::vector<std::string>> query_events(std::string_view query);

// The part of a file name after its last ".", in lower case; "" without a dot.
std::string extension_of(std::string_view name);

// Content type by the file name's suffix; "application/octet-stream" when unknown.
std::string mime_type_for_path(std::string_view path);

// The single byte range (first, last; inclusive) of a Range header over
// `total` bytes, or nothing.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range_header(std::string_view value, std::uint64_t total);

// A JSON reply: compact body, "application/json; charset=utf-8".
LocalHttpResponse json_http_response(std::uint16_t status, std::string reason, const nlohmann::json& value);

// The request body as JSON; an empty or invalid body gives an empty object.
nlohmann::json local_json_body(std::string_view body);

// The whole body (200) or the asked range of it (206 with Content-Range),
// always with "Accept-Ranges: bytes".
LocalHttpResponse byte_range_response(std::string content_type, std::string body, const LocalHttpRequest& request);

}  // namespace velmo
