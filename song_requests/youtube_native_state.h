#pragma once
// The YouTube queue and player state (member `youtube` of SongRequestsState).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

struct YouTubeNativeState {
  std::vector<nlohmann::json> queue;
  nlohmann::json current;  // null: no current track
  std::string playback_mode = "overlay-audio";
};

}  // namespace velmo
