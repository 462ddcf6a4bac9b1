// Routes of the gift game and the dock audio lease.
#include "game_dock/game_dock_routes.h"
#include "game_dock/dock_audio_lease.h"
#include "game_dock/game_dock_state.h"
#include "game_dock/game_power.h"
#include "game_dock/game_state.h"
#include "routes/api_route_support.h"
#include "routes/request_helpers.h"

namespace velmo {
namespace {

using nlohmann::json;

// Runs an operation on the game and dock record with the request's JSON body.
template <class Operation>
RouteReply with_body(platform::App& app, const LocalHttpRequest& req, Operation operation) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  auto* game_dock = route_state<GameDockState>(app);
  if (!game_dock) return route_not_ready();
  return route_answer(operation(*game_dock, *body));
}

RouteReply get_game_state(platform::App& app, const LocalHttpRequest& req) {
  auto* game_dock = route_state<GameDockState>(app);
  if (!game_dock) return route_not_ready();
  return route_answer(get_game_state_native(game_dock->games, app.clock(), query_value(req.query, "sid")));
}

RouteReply set_game_state(platform::App& app, const LocalHttpRequest& req) {
  return with_body(
      app, req, [&](GameDockState& g, const json& body) { return set_game_state_native(g.games, app.clock(), body); });
}

RouteReply game_power(platform::App& app, const LocalHttpRequest& req) {
  return with_body(app, req,
                   [&](GameDockState& g, const json& body) { return power_game_native(g.games, app.clock(), body); });
}

RouteReply game_control(platform::App& app, const LocalHttpRequest& req) {
  return with_body(app, req,
                   [&](GameDockState& g, const json& body) { return control_game_native(g.games, app.clock(), body); });
}

RouteReply claim_audio_lease(platform::App& app, const LocalHttpRequest& req) {
  return with_body(app, req, [&](GameDockState& g, const json& body) {
    return claim_dock_audio_lease(g.dock_audio_leases, app.clock(), body);
  });
}

RouteReply release_audio_lease(platform::App& app, const LocalHttpRequest& req) {
  return with_body(
      app, req, [](GameDockState& g, const json& body) { return release_dock_audio_lease(g.dock_audio_leases, body); });
}

constexpr LocalApiRow kRows[] = {
    {"GET", "/api/game/state", get_game_state},
    {"POST", "/api/game/state", set_game_state},
    {"POST", "/api/game/power", game_power},
    {"POST", "/api/game/control", game_control},
    {"POST", "/api/dock/audio-lease", claim_audio_lease},
    {"POST", "/api/dock/audio-lease/release", release_audio_lease},
};

}  // namespace

std::span<const LocalApiRow> game_dock_api_rows() { return kRows; }

}  // namespace velmo
