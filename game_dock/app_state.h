#pragma once
// The per-session app state document of the dashboard and the overlays: stored
// whole under namespace "app_state", answered whole, with a small default
// when nothing is stored and a one-time import of the older state files. It
// sits with the game because its default carries the game's default settings.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kAppStateNamespace = "app_state";
inline constexpr const char* kDefaultSessionId = "default";

// The document answered when a session has nothing stored and no legacy
// file; built anew for every call and never stored.
nlohmann::json default_app_state();

// The older state file of a session: "state/velmo-state.json" for the
// session "default", else "state/sessions/<cleaned id>.json".
std::filesystem::path legacy_state_path(const std::filesystem::path& data_dir, const std::string& session_id);

// The session's document ("default" when no id is given): the stored row;
// else the legacy file, imported once when no row exists; else the default.
DResult<nlohmann::json> get_app_state(StoreState& store, const std::optional<std::string>& session_id);

// Stores the document for the session, replacing any earlier one, and gives
// it back.
DResult<nlohmann::json> save_app_state(StoreState& store, const std::optional<std::string>& session_id,
                                       const nlohmann::json& document);

}  // namespace velmo
