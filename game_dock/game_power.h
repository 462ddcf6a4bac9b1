#pragma once
// The two operations that change a running gift game: one power gain for a
// side (posted by the pages for each gift that counts) and the control
// actions "start", "reset" and "skipCountdown". Both answer the session's
// whole state document.
#include <nlohmann/json.hpp>

#include "game_dock/game_state.h"

namespace velmo {

// Gift message numbers remembered per session, so a repeated post of one
// gift is applied once.
inline constexpr std::size_t kGameMessageWindow = 120;
// The most one gain adds, and the longest automatic reset a page may ask for.
inline constexpr double kMaxGameGain = 999;
inline constexpr std::int64_t kMaxAutoResetSeconds = 86400;

// POST "/api/game/power": adds the body's "amount" (clamped to 0..999) to the
// body's "side" unless the match is won or its "messageSeq" was applied
// already; a side reaching the target wins the match.
DResult<nlohmann::json> power_game_native(GameSessions& games, Clock& clock, const nlohmann::json& body);

// POST "/api/game/control": "reset" starts the session afresh, "skipCountdown"
// goes straight to the battle, every other action starts a new match.
DResult<nlohmann::json> control_game_native(GameSessions& games, Clock& clock, const nlohmann::json& body);

}  // namespace velmo
