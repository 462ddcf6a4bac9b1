#pragma once
// What this installation holds, for the settings page: the session looked
// at, the kind of store, whether the session has a saved app state, the
// client id, the cloud base URL and the last stored remote configuration.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

// The settings status document for the session ("default" when none is
// given, otherwise used exactly as given). Creates the client id on first
// use; its failure is the only failure.
DResult<nlohmann::json> get_settings_status(StoreState& store, const std::optional<std::string>& session_id);

}  // namespace velmo
