/*
 * Registers the local server's routes area by area, giving each area the state records it works
 * on, and answers requests from the routes added to the application. Installation therefore has to
 * come before the first request.
 */
#include "overlay_server/api_table.h"

#include "game_dock/game_dock_routes.h"
#include "live/live_routes.h"

namespace velmo {
namespace {

bool is_routed_method(std::string_view m) {
  return m == "GET" || m == "PUT" || m == "POST" || m == "PATCH" || m == "DELETE" || m == "HEAD";
}

}  // namespace

void install_local_server_routes(platform::App& app, const std::shared_ptr<StoreState>& store,
                                 const std::shared_ptr<LiveState>& live,
                                 const std::shared_ptr<GameDockState>& game_dock) {
  add_store_routes(app, store);
  add_live_routes(app, store, live);
  add_overlay_routes(app, store);
  add_game_dock_routes(app, game_dock);
  add_router_own_routes(app, store);
}

std::optional<LocalHttpResponse> local_api_table_response(platform::App& app, const LocalHttpRequest& request) {
  if (!is_routed_method(request.method)) return std::nullopt;
  // The call needs this flag, but it is not passed on: the caller gets just the reply.
  bool matched = false;
  return added_local_api_response(app, request, matched);
}

}  // namespace velmo
