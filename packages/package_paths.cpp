/*
 * Turns ids, versions and file names from packages into paths below the data folder. Ids and
 * versions are refused rather than repaired, while file paths are rebuilt component by component.
 */
#include "packages/package_paths.h"

#include <vector>

#include "store/text.h"

namespace velmo {

std::string sanitize_package_segment(std::string_view text, std::string_view fallback) {
  return clean_segment(text, "-._", "-.", 100, fallback);
}

DResult<std::filesystem::path> safe_overlay_package_dir(const std::filesystem::path& data_dir, std::string_view id,
                                                        std::string_view version) {
  // Cleaning must change nothing: "Neon" would become "neon" and is refused, so two spellings
  // never share a folder.
  if (sanitize_package_segment(id, "package") != id || sanitize_package_segment(version, "version") != version)
    return fail(kUnsafePackageDirText);
  return data_dir / "cache" / "overlay-packages" / std::string(id) / std::string(version);
}

std::optional<std::string> normalize_package_path(std::string_view path) {
  std::string trimmed = trim(path);
  std::string_view rest = trimmed;
  while (rest.starts_with('/')) rest.remove_prefix(1);
  std::string out;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // Refused even where it would stay inside, as in "a/../b", whereas " /a//./b" simply becomes
    // "a/b".
    if (part == "..") return std::nullopt;
    for (unsigned char c : part) {
      if (c < 0x20 || c == 0x7F) return std::nullopt;
    }
    if (!out.empty()) out.push_back('/');
    out.append(part);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace velmo
