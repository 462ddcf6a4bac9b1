/*
 * Picks the answer for one request by trying a fixed order of cases: OPTIONS, the route table, the
 * runtime clients list, then the general 404. An empty result tells the caller that the path is
 * not part of the API.
 */
#include "overlay_server/local_api.h"

#include "overlay_server/api_table.h"
#include "overlay_server/runtime_clients.h"
#include "routes/request_helpers.h"

namespace velmo {

LocalHttpResponse api_not_found_response() {
  return json_http_response(404, "Not Found", nlohmann::json{{"error", "not-found"}});
}

std::optional<LocalHttpResponse> local_api_response(platform::App& app, const LocalHttpRequest& request) {
  if (request.method == "OPTIONS") {
    LocalHttpResponse r;
    r.status = 204;
    r.reason = "No Content";
    r.content_type = "text/plain; charset=utf-8";
    return r;
  }
  if (auto reply = local_api_table_response(app, request)) return reply;
  const auto& m = request.method;
  const auto& path = request.path;
  if (m == "GET" && path == "/api/runtime/clients") {
    auto value = runtime_clients_value(app);
    if (!value) {
      return json_http_response(500, "Internal Server Error",
                                nlohmann::json{{"error", value.error().display()}, {"ok", false}});
    }
    return json_http_response(200, "OK", *value);
  }
  // Must stay after the routes, since it matches every "/api/" path, including
  // "/api/runtime/clients" with a method nothing above answered.
  if (path.starts_with("/api/")) return api_not_found_response();
  return std::nullopt;
}

}  // namespace velmo
