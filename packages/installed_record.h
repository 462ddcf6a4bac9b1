#pragma once
// The record of one installed overlay package: what the installed catalog
// lists, the session payload hands out and the shell page reads.
#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

// Built from the package folder, the verified signed payload and the catalog
// entry it came from, at `installed_at` (ms). Fails when the payload has no
// non-blank "packageId" or "version".
DResult<nlohmann::json> installed_overlay_package_record(const std::filesystem::path& folder,
                                                         const nlohmann::json& payload, const nlohmann::json& entry,
                                                         std::int64_t installed_at);

}  // namespace velmo
