#include "packages/package_routes.h"

#include "overlay_server/api_route_support.h"
#include "overlay_server/api_routes.h"
#include "packages/installed_catalog.h"

namespace velmo {
namespace {

// The catalog with its keys sorted; a failure leaves the request unmatched.
RouteReply catalog_route(platform::App& app, const LocalHttpRequest&) {
  auto* store = route_state<StoreState>(app);
  if (store == nullptr) return route_not_ready();
  auto catalog = get_overlay_package_catalog(*store);
  if (!catalog) return std::nullopt;
  return route_ok(nlohmann::json(to_json(*catalog)));
}

}  // namespace

void add_overlay_package_routes(platform::App& app) {
  add_local_api_route(app, "GET", "/api/overlay-packages/catalog", catalog_route);
}

}  // namespace velmo
