#include "packages/package_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "packages/package_paths.h"
#include "store/json_members.h"
#include "store/sha256.h"
#include "store/text.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

}  // namespace

DResult<std::string> read_package_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(DesktopError::io(std::error_code(errno, std::generic_category())));
  std::string bytes;
  struct stat st {};
  int code = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  char buf[64 * 1024];
  while (code == 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (code != 0) return fail(DesktopError::io(std::error_code(code, std::generic_category())));
  return bytes;
}

DResult<void> verify_overlay_package_files(const fs::path& dir, const json& payload) {
  const json* files = payload.is_object() && payload.contains("files") ? &payload["files"] : nullptr;
  if (files == nullptr || !files->is_array()) return fail("Manifest overlay package tidak memiliki daftar file.");
  if (files->empty()) return fail("Manifest overlay package tidak memiliki file.");
  for (const json& file : *files) {
    const auto path = json_text_member(file, "path");
    if (!path) return fail("File manifest overlay package tidak memiliki path.");
    const std::string expected = ascii_lower(trim(json_text_member(file, "sha256").value_or("")));
    if (expected.empty()) return fail("File " + *path + " tidak memiliki sha256.");
    const auto relative = normalize_package_path(*path);
    if (!relative) return fail("Path file overlay package tidak aman: " + *path);
    auto bytes = read_package_file(dir / *relative);
    if (!bytes) return fail(bytes.error());
    if (sha256_hex(*bytes) != expected) return fail("Hash file overlay package tidak cocok: " + *path);
  }
  return {};
}

DResult<void> remove_unlisted_package_files(const fs::path& dir, const json& payload) {
  std::set<std::string> listed;
  if (payload.is_object() && payload.contains("files") && payload["files"].is_array()) {
    for (const json& file : payload["files"]) {
      if (auto path = json_text_member(file, "path")) {
        if (auto relative = normalize_package_path(*path)) listed.insert(*relative);
      }
    }
  }
  std::error_code ec;
  std::vector<fs::path> unlisted;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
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
