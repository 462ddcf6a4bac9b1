/*
 * Answers the settings status request by passing the query's "sid" to get_settings_status.
 */
#include "shell/settings_status_route.h"

#include "routes/api_route_support.h"
#include "routes/api_routes.h"
#include "routes/request_helpers.h"
#include "shell/settings_status.h"

namespace velmo {

void add_settings_status_route(platform::App& app, const std::shared_ptr<StoreState>& store) {
  // Without a store no row is added. The handler's own shared pointer keeps the store alive as
  // long as the handler.
  if (!store) return;
  add_local_api_route(app, "GET", "/api/settings/status",
                      [store](platform::App&, const LocalHttpRequest& req) -> RouteReply {
                        return route_answer(get_settings_status(*store, query_value(req.query, "sid")));
                      });
}

}  // namespace velmo
