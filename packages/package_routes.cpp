/*
 * Binds the cloud subsystem's HTTP paths to the functions that answer them. The sync and release
 * handlers do their work through run_on_runtime, while the catalog, session and asset handlers
 * answer directly. A failed catalog read, sync or release check becomes an empty reply, so its
 * error text is dropped here. The session and asset handlers pass on the response they are given.
 */
#include "packages/package_routes.h"

#include "packages/installed_catalog.h"
#include "packages/package_assets.h"
#include "packages/package_session.h"
#include "packages/package_sync.h"
#include "routes/api_route_support.h"
#include "routes/api_routes.h"
#include "routes/request_helpers.h"

namespace velmo {
namespace {

// The catalog with its keys sorted, its records as served to pages; a
// failure leaves the request unmatched.
RouteReply catalog_route(StoreState& store) {
  auto catalog = get_overlay_package_catalog(store);
  if (!catalog) return std::nullopt;
  for (auto& record : catalog->packages) record = overlay_package_served_record(std::move(record));
  return route_ok(nlohmann::json(to_json(*catalog)));
}

// "force" only as a JSON boolean of the body; the status with its keys sorted.
RouteReply sync_route(platform::App& app, const LocalHttpRequest& request) {
  const nlohmann::json body = local_json_body(request.body);
  // Stays empty for a missing or non-boolean value, so {"force": 1} and {"force": "true"} both
  // reach the sync as no choice, which it treats as not forced.
  std::optional<bool> force;
  if (body.is_object() && body.contains("force") && body["force"].is_boolean()) force = body["force"].get<bool>();
  auto status = run_on_runtime(app, [&app, force] { return sync_overlay_packages(app, force); });
  if (!status) return std::nullopt;
  return route_ok(nlohmann::json(to_json(*status)));
}

RouteReply release_route(StoreState& store, platform::App& app, const LocalHttpRequest& request,
                         const ReleaseCheckDefaults& defaults) {
  // The lambda borrows the store, defaults and request by reference, so they have to outlive the
  // work.
  auto record = run_on_runtime(app, [&] {
    return check_app_update(store, defaults, query_value(request.query, "currentVersion"),
                            query_value(request.query, "platform"), query_value(request.query, "arch"), app.clock());
  });
  if (!record) return std::nullopt;
  return route_ok(*record);
}

}  // namespace

void add_overlay_package_routes(platform::App& app, const std::shared_ptr<StoreState>& store,
                                ReleaseCheckDefaults defaults) {
  // Without a store no route is added at all, which lets the handlers below dereference it
  // unchecked.
  if (!store) return;
  // The captured shared pointer keeps the store alive for as long as the handler itself exists.
  add_local_api_route(app, "GET", "/api/overlay-packages/catalog",
                      [store](platform::App&, const LocalHttpRequest&) { return catalog_route(*store); });
  add_local_api_route(app, "POST", "/api/overlay-packages/sync", sync_route);
  add_local_api_route(app, "GET", "/api/overlay-packages/session",
                      [](platform::App& app, const LocalHttpRequest& request) -> RouteReply {
                        return local_overlay_package_session_response(app, request.query);
                      });
  add_local_api_prefix_route(app, "GET", std::string(kOverlayPackageAssetPrefix),
                             [store](platform::App&, const LocalHttpRequest& request) {
                               return local_overlay_package_asset_response(*store, request);
                             });
  add_local_api_route(app, "GET", "/api/releases/latest",
                      [store, defaults = std::move(defaults)](platform::App& app, const LocalHttpRequest& request) {
                        return release_route(*store, app, request, defaults);
                      });
}

}  // namespace velmo
