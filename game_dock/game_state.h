#pragma once
// The gift game's state: one JSON document per game session, kept in memory
// only, how it is made, numbered and moved through its phases ("idle",
// "countdown", "battle", "winner"), and the reading and replacing of a
// session's settings. Time-based changes happen lazily, when a request for
// the session arrives; the game has no timers or threads.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game_dock/game_dock_state.h"
#include "platform/clock.h"
#include "store/desktop_error.h"
#include "store/guarded.h"

namespace velmo {

using GameSessions = Guarded<GameInteractiveNativeState>;

// The session a request addresses: the body's "sid" when the body has one,
// else its "sessionId"; a text trimmed and not empty is the id. Otherwise the
// query value trimmed, if not empty; otherwise "default".
std::string game_session_id(const nlohmann::json* body, const std::optional<std::string>& query_value);

// A fresh "idle" document: scores and powers 0, no winner, no message numbers.
nlohmann::json default_game_state(const std::string& session_id, nlohmann::json settings, std::int64_t seq,
                                  std::int64_t now);

// Adds one to "seq".
void increment_game_seq(nlohmann::json& state);

// Begins a match with `settings`: powers 0, a countdown of "countdownSeconds"
// (0..10, default 3) or straight to "battle"; scores and "seq" unchanged.
void start_new_match(nlohmann::json& state, nlohmann::json settings, std::int64_t now);

// Applies a countdown that has run out and an automatic reset that is due.
void sync_game_state_phase(nlohmann::json& state, Clock& clock);

// The document of `id`, or nothing for a session not seen yet. Marks the
// session as just used.
nlohmann::json* find_game_session(GameInteractiveNativeState& games, const std::string& id);
// Stores `state` as the document of `id`, replacing any, and marks it as just
// used; a new session beyond kMaxGameSessions drops the one idle longest.
nlohmann::json& put_game_session(GameInteractiveNativeState& games, const std::string& id, nlohmann::json state);

// The document of `id`, made with the default settings when it is new.
nlohmann::json& game_session_or_default(GameInteractiveNativeState& games, const std::string& id, Clock& clock);

// GET "/api/game/state": the session's state after the due phase changes.
DResult<nlohmann::json> get_game_state_native(GameSessions& games, Clock& clock,
                                              const std::optional<std::string>& sid_query);

// POST "/api/game/state": replaces the session's settings with the body's
// "overlay" (the default settings when the body has none).
DResult<nlohmann::json> set_game_state_native(GameSessions& games, Clock& clock, const nlohmann::json& body);

}  // namespace velmo
