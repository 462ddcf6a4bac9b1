/*
 * Applies power gains and control actions to a game session held in memory. Both operations take
 * the games lock, find or create the session, change its JSON document in place and return a copy
 * while the lock is held. A gain first brings the phase up to date, then passes the checks for a
 * won match, a repeated message and an empty amount before anything is written. The winner check
 * comes after the new power is stored, and the sequence number rises last.
 */
#include "game_dock/game_power.h"

#include <algorithm>
#include <string>

#include "game_dock/default_game_overlay.h"
#include "store/json_members.h"
#include "store/saturating.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr double kDefaultTargetPercent = 100;
constexpr std::int64_t kDefaultAutoResetMs = 10000;

// The settings member of a state; null when it has none.
const json& settings_of(const json& state) {
  // Static, so the reference returned for a state without settings stays valid after the call.
  static const json none;
  auto it = state.find("overlay");
  return it == state.end() ? none : *it;
}

bool message_applied(const json& state, std::int64_t message_seq) {
  auto it = state.find("processedMessageSeqs");
  if (it == state.end() || !it->is_array()) return false;
  return std::any_of(it->begin(), it->end(), [&](const json& v) { return json_i64(v) == message_seq; });
}

void remember_message(json& state, std::int64_t message_seq) {
  auto it = state.find("processedMessageSeqs");
  // The list is moved out, changed and put back below, which avoids copying it for each gift.
  json seqs = it != state.end() && it->is_array() ? std::move(*it) : json::array();
  seqs.push_back(message_seq);
  // The oldest numbers go first: with 121 entries the first is erased and 120 stay. A number that
  // has left the window is no longer recognised as a repeat.
  if (seqs.size() > kGameMessageWindow) seqs.erase(seqs.begin(), seqs.end() - kGameMessageWindow);
  state["processedMessageSeqs"] = std::move(seqs);
  // This is the highest number applied, not the latest: message 7 arriving after 9 leaves it at 9.
  state["latestGiftSeq"] = std::max(json_member_i64(state, "latestGiftSeq").value_or(0), message_seq);
}

// When a won match resets by itself: "autoResetSeconds" after the win (at
// most a day, so no page number can wrap the time), never for 0 or less, and
// after 10 s when the setting is not a whole number.
std::int64_t auto_reset_at(const json& settings, std::int64_t now) {
  const auto seconds = json_member_i64(settings, "autoResetSeconds");
  if (!seconds) return saturating_add(now, kDefaultAutoResetMs);
  if (*seconds <= 0) return 0;
  // The cap comes before the multiplication, so that cannot overflow: 100000 seconds become 86400,
  // or 86400000 ms.
  return saturating_add(now, std::min(*seconds, kMaxAutoResetSeconds) * 1000);
}

void declare_winner_if_reached(json& state, double target, std::int64_t now) {
  const double left = json_member_number(state, "leftPower").value_or(0);
  const double right = json_member_number(state, "rightPower").value_or(0);
  if (left < target && right < target) return;
  const bool left_wins = left >= right;  // a tie goes to the left
  const char* score_key = left_wins ? "leftScore" : "rightScore";
  state["phase"] = "winner";
  state["winner"] = left_wins ? "left" : "right";
  // Scores count won matches and survive a new match; only a fresh default state sets them back to
  // 0.
  state[score_key] = saturating_add(json_member_i64(state, score_key).value_or(0), 1);
  state["phaseStartedAt"] = now;
  state["autoResetAt"] = auto_reset_at(settings_of(state), now);
}

std::string gain_label(const json& body) {
  std::string label = trim(json_text_member(body, "label").value_or(""));
  return label.empty() ? "Gift" : label;
}

}  // namespace

DResult<json> power_game_native(GameSessions& games, Clock& clock, const json& body) {
  const std::string id = game_session_id(&body, std::nullopt);
  auto lock = games.lock(kGameLockFailed);
  if (!lock) return fail(lock.error());
  json& state = game_session_or_default(**lock, id, clock);
  // Must come before the winner check: a won match whose reset time has passed is reset here, and
  // the gain then counts for the new one.
  sync_game_state_phase(state, clock);
  if (json_text_member(state, "phase") == "winner") return state;

  // A missing or negative number becomes 0, which means no repeat check, so such posts are applied
  // each time.
  const std::int64_t message_seq = std::max<std::int64_t>(json_member_i64(body, "messageSeq").value_or(0), 0);
  if (message_seq > 0 && message_applied(state, message_seq)) return state;
  const double amount = std::clamp(json_member_number(body, "amount").value_or(0), 0.0, kMaxGameGain);
  // Returns before the number is remembered, so a post without a positive amount does not use up
  // its messageSeq.
  if (amount <= 0) return state;

  const bool right = json_text_member(body, "side") == "right";
  const char* power_key = right ? "rightPower" : "leftPower";
  const double target =
      std::max(json_member_number(settings_of(state), "targetPercent").value_or(kDefaultTargetPercent), 1.0);
  // The power stops at the target: 95 plus 10 with a target of 100 gives 100, which is enough to
  // win.
  const double power = std::min(json_member_number(state, power_key).value_or(0) + amount, target);
  const std::int64_t now = now_ms(clock);

  if (message_seq > 0) remember_message(state, message_seq);
  // The first gain starts the battle in an idle session. One made during the countdown is added
  // too, but does not start the battle.
  if (json_text_member(state, "phase").value_or("idle") == "idle") {
    state["phase"] = "battle";
    state["phaseStartedAt"] = now;
  }
  state[power_key] = power;
  state["lastEvent"] = json{{"id", "game-hit-" + std::to_string(now) + "-" + std::to_string(message_seq)},
                            {"side", right ? "right" : "left"},
                            {"amount", amount},
                            {"label", gain_label(body)},
                            {"at", now}};
  declare_winner_if_reached(state, target, now);
  increment_game_seq(state);
  return state;
}

DResult<json> control_game_native(GameSessions& games, Clock& clock, const json& body) {
  const std::string id = game_session_id(&body, std::nullopt);
  std::string action = trim(json_text_member(body, "action").value_or(""));
  if (action.empty()) action = "start";

  auto lock = games.lock(kGameLockFailed);
  if (!lock) return fail(lock.error());
  json* state = find_game_session(**lock, id);
  json settings;
  // The body's settings win whatever their value, then the session's own, then the defaults. They
  // are copied out before the session can be replaced.
  if (body.is_object() && body.contains("overlay")) {
    settings = body.at("overlay");
  } else if (state && state->contains("overlay")) {
    settings = state->at("overlay");
  } else {
    settings = default_game_overlay();
  }
  const std::int64_t old_seq = state ? json_member_i64(*state, "seq").value_or(0) : 0;

  if (action == "reset") {
    // A reset replaces the whole document, scores included, but continues the sequence: seq 7
    // becomes 8, and a session that did not exist starts at 1.
    return put_game_session(**lock, id,
                            default_game_state(id, std::move(settings), saturating_add(old_seq, 1), now_ms(clock)));
  }
  // The settings are copied here because both branches below move them into the state.
  if (!state) state = &put_game_session(**lock, id, default_game_state(id, settings, 0, now_ms(clock)));
  const std::int64_t now = now_ms(clock);
  if (action == "skipCountdown") {
    (*state)["overlay"] = std::move(settings);
    (*state)["phase"] = "battle";
    (*state)["phaseStartedAt"] = now;
    (*state)["countdownEndsAt"] = 0;
  } else {
    // Any unknown action also lands here. Unlike the branch above, which keeps the powers, this
    // sets them to 0 and forgets the applied messages.
    start_new_match(*state, std::move(settings), now);
  }
  increment_game_seq(*state);
  return *state;
}

}  // namespace velmo
