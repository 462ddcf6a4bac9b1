#pragma once
// The release check: asks the cloud for the latest release for this version,
// platform and processor, and records the answer at "app_update" / "latest".
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

// What the check sends when the caller gives nothing (or blanks).
struct ReleaseCheckDefaults {
  std::string current_version;  // the program's own version
  std::string platform = "linux";
  std::string arch;  // "x64" or "arm64"
};

// "arm64" on 64-bit ARM, else "x64".
std::string machine_arch_name();

// The cloud's answer with "checkedAt", "currentVersion", "platform" and
// "arch" set, as stored.
DResult<nlohmann::json> check_app_update(StoreState& state, const ReleaseCheckDefaults& defaults,
                                         const std::optional<std::string>& current_version,
                                         const std::optional<std::string>& platform,
                                         const std::optional<std::string>& arch, Clock& clock);

}  // namespace velmo
