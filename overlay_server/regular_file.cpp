#include "overlay_server/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmo {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Reads the whole file behind `fd` when it is a regular file; closes `fd`.
std::optional<std::string> read_regular_fd(int fd) {
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        bytes = std::move(out);
        break;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<std::string> read_regular_file_below(const std::filesystem::path& folder, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (dir >= 0) {
    const auto slash = relative.find('/');
    const std::string part(relative.substr(0, slash));
    if (part.empty() || part == "." || part == "..") break;
    if (slash == std::string_view::npos) {
      const int fd = ::openat(dir, part.c_str(), kOpenFlags);
      ::close(dir);
      return read_regular_fd(fd);
    }
    // A folder on the way is entered only when it is a real folder, not a
    // link to one.
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
    relative.remove_prefix(slash + 1);
  }
  if (dir >= 0) ::close(dir);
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
