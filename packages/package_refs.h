#pragma once
// Saved overlay settings that name an animation or a theme of an overlay
// package ("remote-animation:{id}@{version}", "remote-theme:{id}@{version}")
// fall back to built-in choices once that package is no longer installed.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

using InstalledPackageKeys = std::set<std::string, std::less<>>;

// True when `text` starts with `prefix` and names, after it, a package
// "{id}@{version}" (split at the last "@", both trimmed, neither blank) that
// is not in the installed set.
bool remote_package_ref_missing(std::string_view text, std::string_view prefix, const InstalledPackageKeys& installed);

// True for a "remote-animation:" reference that names the built-in
// "random-flicker-pop" in any letter case.
bool is_remote_random_flicker_animation(std::string_view text);

// Resets the four reference settings of one overlay configuration (changed in
// place); true when it changed anything.
bool sanitize_overlay_package_refs_in_config(nlohmann::json& config, const InstalledPackageKeys& installed,
                                             const std::optional<std::string>& overlay_id);

// Walks the "app_state" and "overlay_config" rows and writes back those it
// changed; the number of rows written. A row that was saved again between
// the listing and the rewrite keeps its new value.
DResult<std::uint64_t> sanitize_overlay_package_refs_in_saved_state(StoreState& state,
                                                                    const InstalledPackageKeys& installed);

}  // namespace velmo
