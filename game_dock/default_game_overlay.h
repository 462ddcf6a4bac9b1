#pragma once
// The default settings document of the two-sided gift game: contestants, gift
// rules, target, countdown, automatic reset, sound and confetti. The game uses
// it for a session without settings of its own, and the default app state
// document carries it as "gameInteractiveOverlay".
#include <nlohmann/json.hpp>

namespace velmo {

// A fresh document on every call; callers own and may change their copy.
nlohmann::json default_game_overlay();

}  // namespace velmo
