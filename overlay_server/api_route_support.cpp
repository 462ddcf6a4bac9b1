/*
 * Shared helpers for route handlers: they wrap values and errors in JSON replies, read a JSON body
 * or a whole number from the query, and look up the application state. Failures passed through as
 * results become status 500, while unreadable input is reported as 400.
 */
#include "overlay_server/api_route_support.h"

#include "overlay_server/request_helpers.h"
#include "store/text.h"

namespace velmo {

LocalHttpResponse route_ok(const nlohmann::json& value) { return json_http_response(200, "OK", value); }

LocalHttpResponse route_bad_request(const std::string& text) {
  return json_http_response(400, "Bad Request", nlohmann::json{{"error", text}, {"ok", false}});
}

LocalHttpResponse route_failed(const std::string& text) {
  return json_http_response(500, "Internal Server Error", nlohmann::json{{"error", text}, {"ok", false}});
}

LocalHttpResponse route_failed(const DesktopError& error) { return route_failed(error.display()); }

LocalHttpResponse route_answer(const DResult<nlohmann::json>& result) {
  if (!result) return route_failed(result.error());
  return route_ok(*result);
}

std::optional<nlohmann::json> route_json_body(const LocalHttpRequest& request) {
  // A blank body reads as an empty object, so handlers whose fields are optional need no special
  // case. The text "null" is valid JSON and comes back as a null value, not as nothing.
  if (trim(request.body).empty()) return nlohmann::json::object();
  auto value = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

LocalHttpResponse route_invalid_json() { return route_bad_request("invalid-json"); }

std::optional<std::int64_t> query_whole_number(std::string_view query, std::string_view name) {
  auto text = query_value(query, name);
  if (!text) return std::nullopt;
  std::string_view t = *text;
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  // Accumulate towards the sign so INT64_MIN reads; overflow means nothing.
  std::int64_t v = 0;
  // "-42" goes 0, -4, -42. A sign with no digits has already been turned away above.
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    if (__builtin_mul_overflow(v, 10, &v)) return std::nullopt;
    if (negative ? __builtin_sub_overflow(v, d, &v) : __builtin_add_overflow(v, d, &v)) return std::nullopt;
  }
  return v;
}

// The pointer is borrowed: it is good only while the application keeps the record, and it is null
// when there is none.
DesktopState* route_state(platform::App& app) { return app.state<DesktopState>().get(); }

LocalHttpResponse route_not_ready() { return route_failed("Aplikasi belum siap."); }

}  // namespace velmo
