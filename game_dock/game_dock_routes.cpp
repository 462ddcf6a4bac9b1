// Routes of the gift game and the dock audio lease.
#include "game_dock/game_dock_routes.h"
#include "game_dock/dock_audio_lease.h"
#include "game_dock/game_dock_state.h"
#include "game_dock/game_power.h"
#include "game_dock/game_state.h"
#include "routes/api_route_support.h"
#include "routes/api_routes.h"
#include "routes/request_helpers.h"

namespace velmo {
namespace {

using nlohmann::json;

// Runs an operation on the game and dock record with the request's JSON body.
template <class Operation>
RouteReply with_body(GameDockState& game_dock, const LocalHttpRequest& req, Operation operation) {
  // The body is parsed before the operation runs, so a request with invalid JSON is answered
  // without taking a lock or creating a session.
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  return route_answer(operation(game_dock, *body));
}

RouteReply get_game_state(GameDockState& game_dock, platform::App& app, const LocalHttpRequest& req) {
  // A GET has no body to name the session, so the id comes from the "sid" query value. The call
  // can still change state: it creates a missing session and moves on a phase whose time has
  // passed.
  return route_answer(get_game_state_native(game_dock.games, app.clock(), query_value(req.query, "sid")));
}

RouteReply set_game_state(GameDockState& game_dock, platform::App& app, const LocalHttpRequest& req) {
  // Capturing app by reference is sound because with_body runs the lambda before it returns; the
  // lambda must not be kept for later.
  return with_body(game_dock, req, [&](GameDockState& g, const json& body) {
    return set_game_state_native(g.games, app.clock(), body);
  });
}

RouteReply game_power(GameDockState& game_dock, platform::App& app, const LocalHttpRequest& req) {
  return with_body(game_dock, req,
                   [&](GameDockState& g, const json& body) { return power_game_native(g.games, app.clock(), body); });
}

RouteReply game_control(GameDockState& game_dock, platform::App& app, const LocalHttpRequest& req) {
  return with_body(game_dock, req,
                   [&](GameDockState& g, const json& body) { return control_game_native(g.games, app.clock(), body); });
}

RouteReply claim_audio_lease(GameDockState& game_dock, platform::App& app, const LocalHttpRequest& req) {
  return with_body(game_dock, req, [&](GameDockState& g, const json& body) {
    // The leases have a lock of their own, so claims do not wait for game requests.
    return claim_dock_audio_lease(g.dock_audio_leases, app.clock(), body);
  });
}

RouteReply release_audio_lease(GameDockState& game_dock, platform::App&, const LocalHttpRequest& req) {
  // Releasing compares no times, so this handler needs no clock and leaves app unnamed.
  return with_body(game_dock, req, [](GameDockState& g, const json& body) {
    return release_dock_audio_lease(g.dock_audio_leases, body);
  });
}

// Both methods of "/api/game/state" are separate rows. All handlers share one signature, so a new
// route needs a handler of that form and a row here.
constexpr LocalApiStateRow<GameDockState> kRows[] = {
    {"GET", "/api/game/state", get_game_state},
    {"POST", "/api/game/state", set_game_state},
    {"POST", "/api/game/power", game_power},
    {"POST", "/api/game/control", game_control},
    {"POST", "/api/dock/audio-lease", claim_audio_lease},
    {"POST", "/api/dock/audio-lease/release", release_audio_lease},
};

}  // namespace

void add_game_dock_routes(platform::App& app, const std::shared_ptr<GameDockState>& game_dock) {
  // The state is passed on as the shared pointer, not as a plain reference, and the table is
  // constexpr with static lifetime, so the rows outlast this call.
  add_local_api_rows(app, game_dock, kRows);
}

}  // namespace velmo
