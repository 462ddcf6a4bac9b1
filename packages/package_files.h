#pragma once
// Checking an unpacked overlay package against the per-file SHA-256 digests
// of its signed payload, and keeping only the files the payload lists.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

// Every element of the payload's "files" names a file under `dir` ("path")
// whose SHA-256 is its "sha256" (either case, blanks around it ignored).
DResult<void> verify_overlay_package_files(const std::filesystem::path& dir, const nlohmann::json& payload);

// Deletes every file under `dir` that the payload's "files" does not name,
// so that nothing unverified is ever served. Call after the check passed.
DResult<void> remove_unlisted_package_files(const std::filesystem::path& dir, const nlohmann::json& payload);

}  // namespace velmo
