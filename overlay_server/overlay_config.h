#pragma once
// Overlay configuration snapshots: the settings of one overlay feature, kept
// by session, overlay and snapshot name in the key-value namespace
// "overlay_config", and read back by overlay pages and installed packages.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kOverlayConfigNamespace = "overlay_config";

// The stored snapshot. Written as a run-time object, so its keys come out
// sorted: "cfg", "config", "ok", "overlayId", "sid", "updatedAt".
struct OverlayConfigRecord {
  std::string cfg;
  nlohmann::json config = nlohmann::json::object();
  bool ok = true;
  std::string overlay_id;
  std::string sid;
  std::int64_t updated_at = 0;
};
nlohmann::json to_json(const OverlayConfigRecord& record);

// "<sid>:<overlay>:<cfg>", each cleaned with sanitize_segment (fallbacks
// "default", "overlay" and "cfg").
std::string overlay_config_key(std::string_view sid, std::string_view overlay_id, std::string_view cfg);

// The stored snapshot exactly as stored, or {"error": "missing-cfg"|
// "config-not-found", "ok": false}; a store failure is the only error.
DResult<nlohmann::json> get_overlay_config(StoreState& store, const std::optional<std::string>& sid,
                                           const std::optional<std::string>& overlay_id,
                                           const std::optional<std::string>& cfg);

// Stores a snapshot from a body with "sid" (else "sessionId"), "overlayId",
// "cfg" and "config", replacing the row of its key; answers the record.
DResult<nlohmann::json> save_overlay_config(StoreState& store, const nlohmann::json& body,
                                            Clock& clock = system_clock());

// Sets "templateId" of an object configuration to the trimmed theme id when
// that id is not blank; anything else comes back unchanged.
nlohmann::json overlay_config_with_theme_override(nlohmann::json config, std::string_view theme_id);

}  // namespace velmo
