#pragma once
// The sealed key-value store over the table `kv`: every value a JSON document
// sealed with the local key, addressed by namespace and key.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/desktop_state.h"

namespace velmo {

DResult<std::optional<nlohmann::json>> kv_get(DesktopState& state, const std::string& ns, const std::string& key);
DResult<void> kv_set(DesktopState& state, const std::string& ns, const std::string& key, const nlohmann::json& value);
DResult<void> kv_delete(DesktopState& state, const std::string& ns, const std::string& key);
DResult<std::vector<std::pair<std::string, nlohmann::json>>> kv_list_namespace(DesktopState& state,
                                                                               const std::string& ns);

}  // namespace velmo
