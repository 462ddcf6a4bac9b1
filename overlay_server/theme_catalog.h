#pragma once
// The theme catalog: what the last remote configuration sync stored about
// themes, answered to the pages with snake_case keys.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

struct ThemeCatalog {
  std::int64_t last_checked_at = 0;
  std::string config_version;
  std::string theme_manifest_version;
  std::vector<nlohmann::json> themes;
};
// Keys in declaration order.
nlohmann::ordered_json to_json(const ThemeCatalog& catalog);

// The catalog read from the stored manifest ("remote_config" / "manifest");
// missing or mistyped members take their defaults. Fails only with the store.
DResult<ThemeCatalog> get_theme_catalog(StoreState& store);

}  // namespace velmo
