/*
 * Assembles the default settings of the gift game as one JSON document. Two small helpers shape
 * the contestants and the gift rules, so both sides carry the same members and differ only in the
 * values passed in.
 */
#include "game_dock/default_game_overlay.h"

namespace velmo {
namespace {

using nlohmann::json;

json contestant(const char* display_name, const char* code, const char* country, const char* beam, const char* accent) {
  return json{{"displayName", display_name},
              {"countryCode", code},
              {"countryName", country},
              {"beamColor", beam},
              {"accentColor", accent}};
}

// The rule's side uses the same words, "left" and "right", that key the contestants. The gift id
// stays empty, so a default rule identifies its gift by name only.
json gift_rule(const char* id, const char* gift_name, const char* side) {
  return json{
      {"id", id},          {"giftId", ""},        {"giftName", gift_name}, {"side", side}, {"percentPerCoin", 1},
      {"fixedPercent", 0}, {"maxGainPercent", 12}};
}

}  // namespace

json default_game_overlay() {
  // A braced list made up only of string-and-value pairs becomes an object; json::array keeps the
  // gift rules a list.
  return json{
      {"id", "game-interactive-main"},
      {"name", "Game Interactive"},
      {"template", "energy-duel"},
      {"contestants",
       {{"left", contestant("Tornado", "PT", "Portugal", "#d71920", "#006600")},
        {"right", contestant("Comet", "AR", "Argentina", "#59b7ff", "#f6c445")}}},
      {"giftRules",
       json::array({gift_rule("left-rose", "Mawar", "left"), gift_rule("right-doughnut", "Doughnut", "right")})},
      {"targetPercent", 100},
      {"countdownSeconds", 3},
      {"autoResetSeconds", 10},
      {"autoStartMatch", false},
      {"audio", {{"enabled", true}, {"crowdVolume", 0.18}, {"sfxVolume", 0.42}}},
      {"showConfetti", true},
  };
}

}  // namespace velmo
