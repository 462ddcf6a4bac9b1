#include "overlay_server/api_table.h"

#include "game_dock/game_dock_routes.h"
#include "live/live_routes.h"
#include "overlay_server/media_routes.h"

namespace velmo {
namespace {

bool is_routed_method(std::string_view m) {
  return m == "GET" || m == "PUT" || m == "POST" || m == "PATCH" || m == "DELETE" || m == "HEAD";
}

}  // namespace

std::optional<LocalHttpResponse> local_api_table_response(platform::App& app, const LocalHttpRequest& request) {
  if (!is_routed_method(request.method)) return std::nullopt;
  bool matched = false;
  for (auto rows :
       {store_api_rows(), live_api_rows(), overlay_api_rows(), game_dock_api_rows(), router_own_api_rows()}) {
    auto reply = local_api_row_response(rows, matched, app, request);
    if (matched) return reply;
  }
  auto added = added_local_api_response(app, request, matched);
  if (matched) return added;
  // Prefix routes (GET only); the remainder after the prefix may be empty.
  if (request.method != "GET") return std::nullopt;
  if (request.path.starts_with(kStaticOverlayAssetPrefix)) return router_media_response(app, request);
  return std::nullopt;
}

}  // namespace velmo
