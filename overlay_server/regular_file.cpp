#include "overlay_server/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/unique_fd.h"
#include "store/whole_file.h"

namespace velmo {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Reads the whole file behind `fd` when it is a regular file; closes `fd`.
std::optional<std::string> read_regular_fd(int raw) {
  const platform::UniqueFd fd(raw);
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  auto bytes = read_whole_fd(fd.get());
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

}  // namespace

std::optional<std::string> read_regular_file_below(const std::filesystem::path& folder, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  platform::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  while (dir.valid()) {
    const auto slash = relative.find('/');
    const std::string part(relative.substr(0, slash));
    if (part.empty() || part == "." || part == "..") break;
    if (slash == std::string_view::npos) return read_regular_fd(::openat(dir.get(), part.c_str(), kOpenFlags));
    // A folder on the way is entered only when it is a real folder, not a
    // link to one.
    dir.reset(::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    relative.remove_prefix(slash + 1);
  }
  return std::nullopt;
}

std::optional<std::string> read_regular_file_in(const std::filesystem::path& folder, std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  return read_regular_file_below(folder, name);
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path) {
  return read_regular_fd(::open(path.c_str(), kOpenFlags));
}

}  // namespace velmo
