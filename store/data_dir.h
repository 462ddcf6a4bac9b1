#pragma once
// The data folder: where it is, what is carried over once from the older
// per-application folder, the folders made at start, and the local key.
#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/paths.h"
#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kProductFolderName = "VELMO Stream Overlay";

// VELMO_APP_DATA_DIR (trimmed) when not blank, else the platform's
// application-support folder joined with the product name. A folder that is
// not absolute counts as unresolved.
DResult<std::filesystem::path> shared_app_data_dir(const platform::EnvLookup& env);

// Copies what the data folder lacks from the identifier folder: the key and
// the database (with its journal files) as one unit, and "assets" on its own.
DResult<void> migrate_identifier_app_data_if_needed(const std::filesystem::path& source,
                                                    const std::filesystem::path& target);

// Copies one file or folder tree when the target does not exist yet.
DResult<void> copy_path_if_missing(const std::filesystem::path& source, const std::filesystem::path& target);

// Creates "assets/{static-overlays,sounds,theme-assets,gift-icons}" and
// "cache/overlay-packages" in the data folder.
DResult<void> create_data_subfolders(const std::filesystem::path& data_dir);

// Loads "velmo-local.key" from the folder "secret", or makes a new one.
DResult<std::array<std::uint8_t, 32>> read_or_create_key(const std::filesystem::path& secret_dir);

}  // namespace velmo
