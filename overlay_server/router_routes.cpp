// Routes the router answers itself: the automation answers and the static
// overlay asset prefix.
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

std::span<const LocalApiRow> router_own_api_rows() { return kRows; }

std::optional<LocalHttpResponse> router_media_response(platform::App& app, const LocalHttpRequest& request) {
  auto* store = route_state<StoreState>(app);
  if (!store) return route_not_ready();
  const auto& path = request.path;
  if (path.starts_with(kStaticOverlayAssetPrefix)) return local_static_overlay_asset(*store, request);
  return std::nullopt;
}

}  // namespace velmo
