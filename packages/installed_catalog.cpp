/*
 * Reads the stored catalog of installed overlay packages and derives the answers and keys that
 * others need from it. The typed catalog and the package lookup both go through
 * get_overlay_package_catalog_value, which supplies a default document when none is stored. That
 * function does not check the document's shape, so its callers do. A store failure is passed on as
 * an error, while a malformed document counts as holding no packages.
 */
#include "packages/installed_catalog.h"

#include "packages/package_json.h"
#include "packages/package_signature.h"
#include "store/json_members.h"
#include "store/json_text.h"
#include "store/kv_store.h"

namespace velmo {

using nlohmann::json;

nlohmann::ordered_json to_json(const OverlayPackageCatalog& c) {
  nlohmann::ordered_json out;
  out["last_checked_at"] = c.last_checked_at;
  out["catalog_version"] = c.catalog_version;
  out["runtime_api_version"] = c.runtime_api_version;
  out["packages"] = c.packages;
  return out;
}

json overlay_package_served_record(json record) {
  // Only the top-level member is removed, and from the function's own copy; a record that is not
  // an object passes through unchanged.
  if (record.is_object()) record.erase("cachePath");
  return record;
}

json default_overlay_package_catalog() {
  return json{{"catalogVersion", ""},
              {"lastCheckedAt", 0},
              {"packages", json::array()},
              {"runtimeApiVersion", kOverlayRuntimeApiVersion}};
}

DResult<json> get_overlay_package_catalog_value(StoreState& state) {
  auto stored = kv_get(state, kOverlayPackagesNamespace, kOverlayPackageCatalogKey);
  if (!stored) return fail(stored.error());
  if (!stored->has_value()) return default_overlay_package_catalog();
  return std::move(**stored);
}

DResult<OverlayPackageCatalog> get_overlay_package_catalog(StoreState& state) {
  auto doc = get_overlay_package_catalog_value(state);
  if (!doc) return fail(doc.error());
  OverlayPackageCatalog out;
  out.last_checked_at = json_member_i64(*doc, "lastCheckedAt").value_or(0);
  out.catalog_version = json_text_member(*doc, "catalogVersion").value_or("");
  // The version comes from this build's constant, so a different one in the stored document does
  // not show in the answer.
  out.runtime_api_version = kOverlayRuntimeApiVersion;
  if (doc->is_object() && doc->contains("packages") && (*doc)["packages"].is_array()) out.packages = (*doc)["packages"];
  return out;
}

DResult<std::optional<json>> find_installed_overlay_package(StoreState& state, std::string_view id,
                                                            std::optional<std::string_view> version) {
  auto doc = get_overlay_package_catalog_value(state);
  if (!doc) return fail(doc.error());
  // The object check has to come first, because indexing a text or number by key throws. Success
  // with an empty optional means "not installed".
  if (!doc->is_object() || !doc->contains("packages") || !(*doc)["packages"].is_array()) return std::optional<json>();
  for (const json& record : (*doc)["packages"]) {
    // A record whose packageId is missing or not a text yields an empty optional, which equals no
    // id, so it is skipped.
    if (json_text_member(record, "packageId") != id) continue;
    // Without a version the first record with the id wins by list order, not by the highest
    // version: of 1.0 followed by 2.0, the result is 1.0.
    if (version && json_text_member(record, "version") != *version) continue;
    return std::optional<json>(record);
  }
  return std::optional<json>();
}

// Both parts are needed, so a record with a blank version has no key rather than one ending in
// "@".
std::optional<std::string> overlay_package_record_key(const json& record) {
  const auto id = non_blank_text_member(record, "packageId");
  const auto version = non_blank_text_member(record, "version");
  if (!id || !version) return std::nullopt;
  return *id + "@" + *version;
}

std::optional<std::string> overlay_package_catalog_entry_key(const json& entry) {
  // The signed payload is preferred over the entry's outer members. If it is not a text, not
  // readable as JSON, or lacks an id or version, the outer members decide.
  if (auto signed_text = json_text_member(overlay_package_signed_holder(entry), "signed")) {
    if (auto payload = read_json_text(*signed_text)) {
      if (auto key = overlay_package_record_key(*payload)) return key;
    }
  }
  return overlay_package_record_key(entry);
}

// The parts are used exactly as given, without the trimming that overlay_package_record_key
// applies, so " a" and "a" name different rows.
std::string installed_overlay_package_row_key(std::string_view id, std::string_view version) {
  return "installed:" + std::string(id) + ":" + std::string(version);
}

}  // namespace velmo
