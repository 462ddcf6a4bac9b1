// Routes of the local server's own services: overlay configurations and the
// notification sound proxy.
#include "overlay_server/api_table.h"
#include "overlay_server/notif_sound.h"
#include "overlay_server/overlay_config.h"
#include "routes/api_route_support.h"
#include "routes/request_helpers.h"

namespace velmo {
namespace {

RouteReply get_config(StoreState& store, platform::App&, const LocalHttpRequest& req) {
  return route_answer(get_overlay_config(store, query_value(req.query, "sid"), query_value(req.query, "overlayId"),
                                         query_value(req.query, "cfg")));
}

RouteReply put_config(StoreState& store, platform::App& app, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  return route_answer(save_overlay_config(store, *body, app.clock()));
}

// GET and HEAD alike: the upstream request is always a whole GET; the range
// is cut here and a HEAD reply leaves the body out when written.
RouteReply sound_proxy(platform::App& app, const LocalHttpRequest& req) {
  auto url = checked_sound_url(query_value(req.query, "url").value_or(""));
  if (!url) return route_bad_request("invalid-sound-url");
  auto sound = run_on_runtime(
      app, [u = *url, reach = registered_fetch_reach(app)] { return local_notif_sound_proxy_response(u, reach); });
  if (!sound) {
    return json_http_response(502, "Bad Gateway", nlohmann::json{{"error", sound.error()}, {"ok", false}});
  }
  return byte_range_response(std::move(sound->content_type), std::move(sound->body), req);
}

constexpr LocalApiStateRow<StoreState> kConfigRows[] = {
    {"GET", "/api/overlay/config", get_config},
    {"PUT", "/api/overlay/config", put_config},
};

constexpr LocalApiRow kSoundRows[] = {
    {"GET", "/api/notif-sound/proxy", sound_proxy},
    {"HEAD", "/api/notif-sound/proxy", sound_proxy},
};

}  // namespace

void add_overlay_routes(platform::App& app, const std::shared_ptr<StoreState>& store) {
  add_local_api_rows(app, store, kConfigRows);
  add_local_api_rows(app, kSoundRows);
}

}  // namespace velmo
