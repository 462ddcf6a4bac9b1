#pragma once
// Installing one entry of the cloud catalog: verify its signed payload,
// download the archive, check its digest, unpack it into a staging folder,
// check every file, move it into place and record it; or reuse the copy that
// is already installed and intact.
#include <nlohmann/json.hpp>

#include "packages/cloud_http.h"
#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

// The installed record (also stored at "overlay_packages" /
// "installed:{id}:{version}"), or the failure of the first step that failed,
// its `package_failure` saying which kind of step it was.
DResult<nlohmann::json> install_overlay_package_from_catalog_entry(StoreState& state, const CloudHttpClient& client,
                                                                   const nlohmann::json& entry, Clock& clock);

}  // namespace velmo
