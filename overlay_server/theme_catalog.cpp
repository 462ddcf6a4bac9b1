/*
 * Reads the stored remote configuration manifest into a ThemeCatalog and turns that into the JSON
 * answered to pages. The stored keys are camelCase and the answered ones snake_case, so a new
 * member needs a line in both functions. Members are checked one by one, and a mistyped one does
 * not cost the others.
 */
#include "overlay_server/theme_catalog.h"

#include "store/json_members.h"
#include "store/kv_store.h"

namespace velmo {

nlohmann::ordered_json to_json(const ThemeCatalog& c) {
  nlohmann::ordered_json themes = nlohmann::ordered_json::array();
  // Only the outer object keeps insertion order; a theme was held as plain json, whose object keys
  // are sorted.
  for (const auto& t : c.themes) themes.push_back(nlohmann::ordered_json(t));
  nlohmann::ordered_json out;
  out["last_checked_at"] = c.last_checked_at;
  out["config_version"] = c.config_version;
  out["theme_manifest_version"] = c.theme_manifest_version;
  out["themes"] = std::move(themes);
  return out;
}

DResult<ThemeCatalog> get_theme_catalog(StoreState& store) {
  auto stored = kv_get(store, "remote_config", "manifest");
  if (!stored) return fail(stored.error());
  const nlohmann::json manifest = stored->value_or(nlohmann::json::object());
  ThemeCatalog c;
  // A stored text or array gives the default catalog, not an error.
  if (!manifest.is_object()) return c;
  // Integers only; an unsigned value above the signed range counts as missing.
  if (auto last_checked = json_member_i64(manifest, "lastCheckedAt")) c.last_checked_at = *last_checked;
  if (auto it = manifest.find("configVersion"); it != manifest.end() && it->is_string())
    c.config_version = it->get<std::string>();
  if (auto it = manifest.find("themeManifestVersion"); it != manifest.end() && it->is_string())
    c.theme_manifest_version = it->get<std::string>();
  // Only the list itself is checked; its elements are copied whatever their JSON type.
  if (auto it = manifest.find("themes"); it != manifest.end() && it->is_array())
    c.themes.assign(it->begin(), it->end());
  return c;
}

}  // namespace velmo
