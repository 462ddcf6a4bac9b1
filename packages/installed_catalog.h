#pragma once
// The installed overlay packages: the stored catalog document (namespace
// "overlay_packages", key "catalog") or its default, the catalog answer of the
// pages, the lookup of one installed package, and the "{id}@{version}" keys.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kOverlayPackagesNamespace = "overlay_packages";
inline constexpr const char* kOverlayPackageCatalogKey = "catalog";

// The answer of the catalog command and route.
struct OverlayPackageCatalog {
  std::int64_t last_checked_at = 0;
  std::string catalog_version;
  std::string runtime_api_version;
  nlohmann::json packages = nlohmann::json::array();
};
nlohmann::ordered_json to_json(const OverlayPackageCatalog& catalog);

// The package record as the local server shows it to pages: without
// "cachePath", since local file paths stay on this machine.
nlohmann::json overlay_package_served_record(nlohmann::json record);

// The document readers use until a sync has stored one.
nlohmann::json default_overlay_package_catalog();

// The stored catalog as stored (any JSON type), or the default document.
DResult<nlohmann::json> get_overlay_package_catalog_value(StoreState& state);
DResult<OverlayPackageCatalog> get_overlay_package_catalog(StoreState& state);

// A copy of the first listed record whose "packageId" is exactly `id` (and
// whose "version" is exactly `version` when one is given), or nothing.
DResult<std::optional<nlohmann::json>> find_installed_overlay_package(StoreState& state, std::string_view id,
                                                                      std::optional<std::string_view> version);

// "{id}@{version}" of the trimmed "packageId" and "version" when both are
// texts that are not blank.
std::optional<std::string> overlay_package_record_key(const nlohmann::json& record);
// The record key of the entry's signed payload (not verified here), else of
// the entry's own "packageId" and "version".
std::optional<std::string> overlay_package_catalog_entry_key(const nlohmann::json& entry);

// The key of a package's own row: "installed:{id}:{version}".
std::string installed_overlay_package_row_key(std::string_view id, std::string_view version);

}  // namespace velmo
