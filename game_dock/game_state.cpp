/*
 * Keeps the game sessions' state documents and moves them through the phases idle, countdown,
 * battle and winner. No timer runs: a countdown or automatic reset that is due takes effect when a
 * request calls sync_game_state_phase. The session helpers and the sync take no lock themselves,
 * so callers hold the games lock throughout and use the returned references only under it. Changes
 * end with increment_game_seq, so a changed document carries a new seq.
 */
#include "game_dock/game_state.h"

#include <algorithm>

#include "game_dock/default_game_overlay.h"
#include "store/json_members.h"
#include "store/saturating.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::int64_t kDefaultCountdownSeconds = 3;
constexpr std::int64_t kMaxCountdownSeconds = 10;

// A text member trimmed, when it is a text that is not blank.
std::optional<std::string> usable_text(const json& value) {
  if (!value.is_string()) return std::nullopt;
  std::string text = trim(value.get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  return text;
}

// The state's settings when it has the member (whatever its value), else the
// default settings.
json settings_or_default(const json& state) {
  // Returns a copy, which the sync needs because it overwrites the state these settings come from.
  if (auto it = state.find("overlay"); it != state.end()) return *it;
  return default_game_overlay();
}

bool is_true_member(const json& object, const char* name) {
  if (!object.is_object()) return false;
  const auto it = object.find(name);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::string game_session_id(const json* body, const std::optional<std::string>& query_value) {
  if (body && body->is_object()) {
    auto it = body->find("sid");
    // "sessionId" is looked at only when "sid" is absent. A "sid" that is blank or not a text does
    // not fall back to it, but to the query value and then to "default".
    if (it == body->end()) it = body->find("sessionId");
    if (it != body->end()) {
      if (auto id = usable_text(*it)) return *id;
    }
  }
  if (query_value) {
    std::string id = trim(*query_value);
    if (!id.empty()) return id;
  }
  return "default";
}

json default_game_state(const std::string& session_id, json settings, std::int64_t seq, std::int64_t now) {
  return json{{"ok", true},
              {"sessionId", session_id},
              {"seq", seq},
              {"phase", "idle"},
              {"overlay", std::move(settings)},
              {"leftPower", 0},
              {"rightPower", 0},
              {"leftScore", 0},
              {"rightScore", 0},
              {"winner", nullptr},
              {"phaseStartedAt", now},
              {"countdownEndsAt", 0},
              {"autoResetAt", 0},
              {"latestGiftSeq", 0},
              {"processedMessageSeqs", json::array()}};
}

void increment_game_seq(json& state) { state["seq"] = saturating_add(json_member_i64(state, "seq").value_or(0), 1); }

void start_new_match(json& state, json settings, std::int64_t now) {
  // Read before the settings are moved away below. A setting of 15 gives 10 seconds, a negative
  // one gives 0 and a missing one gives 3.
  const std::int64_t seconds = std::clamp<std::int64_t>(
      json_member_i64(settings, "countdownSeconds").value_or(kDefaultCountdownSeconds), 0, kMaxCountdownSeconds);
  state["overlay"] = std::move(settings);
  state["leftPower"] = 0;
  state["rightPower"] = 0;
  state["winner"] = nullptr;
  state["phaseStartedAt"] = now;
  // With 3 seconds at time 1000 the countdown ends at 4000. With 0 seconds there is no end time
  // and the match begins in battle.
  state["countdownEndsAt"] = seconds > 0 ? saturating_add(now, seconds * 1000) : 0;
  state["autoResetAt"] = 0;
  state["latestGiftSeq"] = 0;
  // Message numbers applied in the last match are forgotten, so they can count again. The scores
  // and seq are left alone here; callers raise seq.
  state["processedMessageSeqs"] = json::array();
  state["lastEvent"] = nullptr;
  state["phase"] = seconds > 0 ? "countdown" : "battle";
}

void sync_game_state_phase(json& state, Clock& clock) {
  const std::int64_t now = now_ms(clock);
  const std::string phase = json_text_member(state, "phase").value_or("idle");
  if (phase.empty()) return;
  const std::int64_t countdown_ends_at = json_member_i64(state, "countdownEndsAt").value_or(0);
  const std::int64_t auto_reset_at = json_member_i64(state, "autoResetAt").value_or(0);

  // The battle starts at the request that notices the end, not at the end itself: a countdown due
  // at 4000 and first seen at 9000 gives phaseStartedAt 9000.
  if (phase == "countdown" && countdown_ends_at > 0 && now >= countdown_ends_at) {
    state["phase"] = "battle";
    state["phaseStartedAt"] = now;
    increment_game_seq(state);
  } else if (phase == "winner" && auto_reset_at > 0 && now >= auto_reset_at) {
    json settings = settings_or_default(state);
    // Starting the next match at once keeps the scores, while the return to idle below builds a
    // new document with both at 0.
    if (is_true_member(settings, "autoStartMatch")) {
      start_new_match(state, std::move(settings), now);
    } else {
      // The id and seq are copied out before the document holding them is replaced. Carrying seq
      // over keeps it rising across the reset.
      auto it = state.find("sessionId");
      const std::string id = it != state.end() ? usable_text(*it).value_or("default") : "default";
      const std::int64_t seq = json_member_i64(state, "seq").value_or(0);
      state = default_game_state(id, std::move(settings), seq, now);
    }
    increment_game_seq(state);
  }
}

json* find_game_session(GameInteractiveNativeState& games, const std::string& id) {
  auto it = games.sessions.find(id);
  if (it == games.sessions.end()) return nullptr;
  // Finding a session counts as using it, so even a plain read protects it from being dropped as
  // idle.
  it->second.last_used = ++games.uses;
  return &it->second.state;
}

json& put_game_session(GameInteractiveNativeState& games, const std::string& id, json state) {
  auto it = games.sessions.find(id);
  if (it == games.sessions.end()) {
    // Room is made only for a new id; replacing an existing session drops none. At 256 sessions
    // one leaves before the new one enters, so the count stays at 256.
    if (games.sessions.size() >= kMaxGameSessions) {
      // The use counter rises with each access, so the smallest last_used marks the session idle
      // longest, independent of the clock.
      auto idle = std::min_element(games.sessions.begin(), games.sessions.end(), [](const auto& a, const auto& b) {
        return a.second.last_used < b.second.last_used;
      });
      games.sessions.erase(idle);
    }
    it = games.sessions.emplace(id, GameSession{}).first;
  }
  it->second.state = std::move(state);
  it->second.last_used = ++games.uses;
  return it->second.state;
}

json& game_session_or_default(GameInteractiveNativeState& games, const std::string& id, Clock& clock) {
  // The default document is built only when the session is missing.
  if (json* state = find_game_session(games, id)) return *state;
  return put_game_session(games, id, default_game_state(id, default_game_overlay(), 0, now_ms(clock)));
}

DResult<json> get_game_state_native(GameSessions& games, Clock& clock, const std::optional<std::string>& sid_query) {
  const std::string id = game_session_id(nullptr, sid_query);
  auto lock = games.lock(kGameLockFailed);
  if (!lock) return fail(lock.error());
  json& state = game_session_or_default(**lock, id, clock);
  sync_game_state_phase(state, clock);
  return state;
}

DResult<json> set_game_state_native(GameSessions& games, Clock& clock, const json& body) {
  const std::string id = game_session_id(&body, std::nullopt);
  // A body without "overlay" puts the default settings in place of the session's current ones.
  json settings = default_game_overlay();
  if (body.is_object()) {
    if (auto it = body.find("overlay"); it != body.end()) settings = *it;
  }
  auto lock = games.lock(kGameLockFailed);
  if (!lock) return fail(lock.error());
  json* state = find_game_session(**lock, id);
  // Settings are copied here since they are moved in below, for new and existing sessions alike.
  if (!state) state = &put_game_session(**lock, id, default_game_state(id, settings, 0, now_ms(clock)));
  (*state)["overlay"] = std::move(settings);
  // Runs after the new settings are stored, so a reset that is due already follows the posted
  // "autoStartMatch". A phase change here raises seq once and the next line again: 5 becomes 7.
  sync_game_state_phase(*state, clock);
  increment_game_seq(*state);
  return *state;
}

}  // namespace velmo
