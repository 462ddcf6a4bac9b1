#pragma once
// The local API's route table: the rows of each area, added at start-up and
// asked after `local_api_response` has answered OPTIONS; a request it does
// not match is the caller's (404 for "/api/" paths).
#include <memory>
#include <optional>

#include "game_dock/game_dock_state.h"
#include "live/live_state.h"
#include "platform/app.h"
#include "routes/api_routes.h"
#include "routes/local_http.h"
#include "store/store_state.h"

namespace velmo {

// The rows the local server keeps itself (one file each), each given the
// state record it works on.
void add_store_routes(platform::App& app, const std::shared_ptr<StoreState>& store);
void add_overlay_routes(platform::App& app, const std::shared_ptr<StoreState>& store);
// The automation answers and the GET prefix route of static overlay assets.
void add_router_own_routes(platform::App& app, const std::shared_ptr<StoreState>& store);

// Adds the rows of the local store, the live session, the overlay services,
// the gift game and dock, and the router's own answers, each area's handlers
// given its state record. Called once at start-up, before the server starts.
void install_local_server_routes(platform::App& app, const std::shared_ptr<StoreState>& store,
                                 const std::shared_ptr<LiveState>& live,
                                 const std::shared_ptr<GameDockState>& game_dock);

// The reply of the matching route, or nothing when no route matches or the
// route found nothing to serve.
std::optional<LocalHttpResponse> local_api_table_response(platform::App& app, const LocalHttpRequest& request);

}  // namespace velmo
