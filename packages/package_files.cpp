/*
 * Compares an unpacked folder with the signed file list in two passes. The first reads each listed
 * file and stops at the first one that is missing or changed; the second walks the folder and
 * deletes what the list does not name. Both normalise listed paths alike, so they agree on which
 * file an element means.
 */
#include "packages/package_files.h"

#include <set>
#include <string>
#include <vector>

#include "packages/package_paths.h"
#include "store/json_members.h"
#include "store/sha256.h"
#include "store/text.h"
#include "store/whole_file.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

}  // namespace

DResult<void> verify_overlay_package_files(const fs::path& dir, const json& payload) {
  const json* files = payload.is_object() && payload.contains("files") ? &payload["files"] : nullptr;
  if (files == nullptr || !files->is_array()) return fail("Manifest overlay package tidak memiliki daftar file.");
  if (files->empty()) return fail("Manifest overlay package tidak memiliki file.");
  for (const json& file : *files) {
    const auto path = json_text_member(file, "path");
    if (!path) return fail("File manifest overlay package tidak memiliki path.");
    // Lower-cased because the comparison below is plain text against the result of sha256_hex.
    const std::string expected = ascii_lower(trim(json_text_member(file, "sha256").value_or("")));
    if (expected.empty()) return fail("File " + *path + " tidak memiliki sha256.");
    const auto relative = normalize_package_path(*path);
    if (!relative) return fail("Path file overlay package tidak aman: " + *path);
    auto bytes = read_whole_file(dir / *relative);
    if (!bytes) return fail(bytes.error());
    if (sha256_hex(*bytes) != expected) return fail("Hash file overlay package tidak cocok: " + *path);
  }
  return {};
}

DResult<void> remove_unlisted_package_files(const fs::path& dir, const json& payload) {
  // Without a usable list this stays empty and every file is deleted.
  std::set<std::string> listed;
  if (payload.is_object() && payload.contains("files") && payload["files"].is_array()) {
    for (const json& file : payload["files"]) {
      if (auto path = json_text_member(file, "path")) {
        if (auto relative = normalize_package_path(*path)) listed.insert(*relative);
      }
    }
  }
  std::error_code ec;
  // Collected first and deleted after the walk, since removing entries under a running directory
  // iterator leaves open what it still visits.
  std::vector<fs::path> unlisted;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Real folders are kept, even empty ones; a link to a folder is treated as a file, and
    // deleting it removes only the link.
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    const std::string relative = it->path().lexically_relative(dir).generic_string();
    if (!listed.contains(relative)) unlisted.push_back(it->path());
  }
  if (ec) return fail(DesktopError::io(ec));
  for (const auto& path : unlisted) {
    if (!fs::remove(path, ec) && ec) return fail(DesktopError::io(ec));
  }
  return {};
}

}  // namespace velmo
