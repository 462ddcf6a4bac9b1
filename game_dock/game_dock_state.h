#pragma once
// Gift game documents (member `games`) and dock audio leases (member
// `dock_audio_leases`).
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace velmo {

using GameInteractiveNativeState = std::map<std::string, nlohmann::json>;

struct DockAudioLease {
  std::string client_id;
  std::int64_t expires_at = 0;
};

using DockAudioLeaseState = std::map<std::string, DockAudioLease>;

}  // namespace velmo
