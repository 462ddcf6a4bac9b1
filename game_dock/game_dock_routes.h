#pragma once
// The gift game's and the dock audio lease's rows of the local API.
#include <memory>

#include "game_dock/game_dock_state.h"
#include "platform/app.h"

namespace velmo {

// Adds the rows to the local API, their handlers given `game_dock`.
void add_game_dock_routes(platform::App& app, const std::shared_ptr<GameDockState>& game_dock);

}  // namespace velmo
