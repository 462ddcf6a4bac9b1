#include "store/whole_file.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace velmo {
namespace {

std::unexpected<DesktopError> io_failure(int err) {
  return fail(DesktopError::io(std::error_code(err, std::generic_category())));
}

}  // namespace

DResult<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return io_failure(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return io_failure(err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return io_failure(errno);
  return {};
}

}  // namespace velmo
