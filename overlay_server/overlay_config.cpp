/*
 * Saves and reads overlay configuration snapshots as rows of one key-value namespace. Saving and
 * reading both build the row key with overlay_config_key, so they must keep using the same
 * defaults to meet at the same row. A missing name or row is a normal answer with "ok": false;
 * only a failing store becomes an error.
 */
#include "overlay_server/overlay_config.h"

#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {
namespace {

// A member that is a text with something left after trimming, trimmed.
std::optional<std::string> non_blank_text(const nlohmann::json& body, const char* name) {
  auto text = json_text_member(body, name);
  if (!text) return std::nullopt;
  std::string t = trim(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

nlohmann::json error_answer(const char* code) { return nlohmann::json{{"error", code}, {"ok", false}}; }

}  // namespace

nlohmann::json to_json(const OverlayConfigRecord& r) {
  return nlohmann::json{{"cfg", r.cfg}, {"config", r.config},       {"ok", r.ok}, {"overlayId", r.overlay_id},
                        {"sid", r.sid}, {"updatedAt", r.updated_at}};
}

// Names that become equal once cleaned share one row, and a later save replaces the earlier one.
std::string overlay_config_key(std::string_view sid, std::string_view overlay_id, std::string_view cfg) {
  return sanitize_segment(sid, "default") + ":" + sanitize_segment(overlay_id, "overlay") + ":" +
         sanitize_segment(cfg, "cfg");
}

DResult<nlohmann::json> get_overlay_config(StoreState& store, const std::optional<std::string>& sid,
                                           const std::optional<std::string>& overlay_id,
                                           const std::optional<std::string>& cfg) {
  const std::string snapshot = cfg.value_or("");
  // Comes before the key is built, where an empty name could fall back to "cfg" and read an
  // unrelated row.
  if (trim(snapshot).empty()) return error_answer("missing-cfg");
  const std::string key = overlay_config_key(sid.value_or("default"), overlay_id.value_or("overlay"), snapshot);
  auto row = kv_get(store, kOverlayConfigNamespace, key);
  // Two levels: the outer result tells whether the store could be read, the inner one whether the
  // row exists.
  if (!row) return fail(row.error());
  if (!*row) return error_answer("config-not-found");
  return std::move(**row);
}

DResult<nlohmann::json> save_overlay_config(StoreState& store, const nlohmann::json& body, Clock& clock) {
  OverlayConfigRecord record;
  // "sessionId" is read only when the body has no "sid" key at all, so an
  // explicit "sid": null still means the default session.
  const bool has_sid = body.is_object() && body.contains("sid");
  // A "sid" that is blank or not a text also gives "default", without a look at "sessionId".
  record.sid = non_blank_text(body, has_sid ? "sid" : "sessionId").value_or("default");
  record.overlay_id = non_blank_text(body, "overlayId").value_or("overlay");
  const std::string generated = "cfg_" + std::to_string(now_ms(clock));
  // A generated name, such as "cfg_1700000000000", reaches the caller through the returned record,
  // which is needed to read the snapshot back.
  record.cfg = non_blank_text(body, "cfg").value_or(generated);
  // Any JSON type is kept as it is; without the key the record keeps its empty object.
  if (body.is_object()) {
    if (auto it = body.find("config"); it != body.end()) record.config = *it;
  }
  const std::string key = overlay_config_key(record.sid, record.overlay_id, record.cfg);
  record.updated_at = now_ms(clock);
  nlohmann::json value = to_json(record);
  if (auto stored = kv_set(store, kOverlayConfigNamespace, key, value); !stored) return fail(stored.error());
  return value;
}

nlohmann::json overlay_config_with_theme_override(nlohmann::json config, std::string_view theme_id) {
  const std::string id = trim(theme_id);
  // Works on its own copy of the configuration and replaces a "templateId" that is already there.
  if (!id.empty() && config.is_object()) config["templateId"] = id;
  return config;
}

}  // namespace velmo
