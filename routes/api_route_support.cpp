/*
 * Builds the JSON replies and reads the JSON bodies and numbers that route handlers share. The
 * failure replies all carry the same "error" and "ok" fields, and a failed result goes through its
 * display text into the 500 reply.
 */
#include "routes/api_route_support.h"

#include "routes/request_helpers.h"
#include "store/json_text.h"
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
  // Blank text is not valid JSON, so it is caught before parsing; otherwise a request without a
  // body would count as malformed.
  if (trim(request.body).empty()) return nlohmann::json::object();
  auto value = read_json_text(request.body);
  if (!value) return std::nullopt;
  return std::move(*value);
}

LocalHttpResponse route_invalid_json() { return route_bad_request("invalid-json"); }

LocalHttpResponse route_too_large() {
  return json_http_response(413, "Payload Too Large", nlohmann::json{{"error", "request-too-large"}, {"ok", false}});
}

// A missing parameter and an unreadable one look the same to the caller: "n=5" gives 5, "n=5x"
// gives nothing.
std::optional<std::int64_t> query_whole_number(std::string_view query, std::string_view name) {
  auto text = query_value(query, name);
  if (!text) return std::nullopt;
  return parse_query_i64(*text);
}

}  // namespace velmo
