// Routes the router answers itself: the automation answers and the static
// overlay asset prefix.
#include <string>

#include "overlay_server/api_table.h"
#include "overlay_server/media_routes.h"
#include "routes/api_route_support.h"

namespace velmo {
namespace {

// The native side keeps no automation events: pages polling these always
// see an empty list at sequence 0.
RouteReply no_automation_events(platform::App&, const LocalHttpRequest&) {
  return route_ok(nlohmann::json{{"events", nlohmann::json::array()}, {"latestSeq", 0}});
}

RouteReply automation_apply(platform::App&, const LocalHttpRequest&) { return route_ok(nlohmann::json{{"ok", true}}); }

constexpr LocalApiRow kRows[] = {
    {"GET", "/api/automation/hotkey-events", no_automation_events},
    {"GET", "/api/automation/overlay-events", no_automation_events},
    {"POST", "/api/automation/apply", automation_apply},
};

}  // namespace

void add_router_own_routes(platform::App& app, const std::shared_ptr<StoreState>& store) {
  add_local_api_rows(app, kRows);
  if (!store) return;
  // The remainder after the prefix may be empty.
  add_local_api_prefix_route(app, "GET", std::string(kStaticOverlayAssetPrefix),
                             [store](platform::App&, const LocalHttpRequest& request) -> RouteReply {
                               return local_static_overlay_asset(*store, request);
                             });
}

}  // namespace velmo
