#pragma once
// Where an installed overlay package lives and how its file names are read:
// the package folder under the data folder, the cleaning of ids and versions
// into path segments, and the normalising of relative file paths.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kUnsafePackageDirText = "Overlay package id/version tidak aman.";

// Trimmed, lower-cased, every character other than a-z, 0-9, "-", "." and
// "_" replaced by "-", "-" and "." removed from both ends, at most 100
// characters; the fallback when nothing is left.
std::string sanitize_package_segment(std::string_view text, std::string_view fallback);

// "cache/overlay-packages/{id}/{version}" under the data folder, for an id and
// version that are already clean segments; the fixed refusal otherwise.
DResult<std::filesystem::path> safe_overlay_package_dir(const std::filesystem::path& data_dir, std::string_view id,
                                                        std::string_view version);

// A relative path of plain components joined by "/": blanks around it,
// leading "/", empty and "." components dropped; nothing for a path with a
// ".." component, a component holding NUL or another control character, or
// no component at all.
std::optional<std::string> normalize_package_path(std::string_view path);

}  // namespace velmo
