#pragma once
// Unpacking an overlay package's zip archive, held in memory, into a folder.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kUnsafeZipPathText = "Zip overlay package memiliki path tidak aman.";

struct PackageArchiveLimits {
  std::uint64_t max_entries = 10'000;
  std::uint64_t max_unpacked_bytes = 512ull << 20;  // over all entries
};

// Writes every entry of the archive, in central-directory order, under
// `target` (created with its parents). Refused: names that hold NUL or
// control characters, absolute names and names whose ".." components climb
// above the top; archives over the limits. Symbolic-link entries become plain
// files holding the link's text; nothing on disk is ever followed as a link.
// Entries are opened without a password.
DResult<void> extract_overlay_package_zip(std::string_view bytes, const std::filesystem::path& target,
                                          const PackageArchiveLimits& limits = {});

}  // namespace velmo
