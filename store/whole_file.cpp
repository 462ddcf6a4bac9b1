/*
 * Moves whole files through POSIX descriptors, turning errno values into Io errors. Writing
 * truncates in place, so a failure midway leaves the file partly written. Reading by path opens
 * and checks the file, then hands its descriptor to the read loop.
 */
#include "store/whole_file.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace velmo {
namespace {

std::unexpected<DesktopError> io_failure(int err) {
  return fail(DesktopError::io(std::error_code(err, std::generic_category())));
}

}  // namespace

DResult<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return io_failure(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return io_failure(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its error counts too.
  if (const int err = fd.close(); err != 0) return io_failure(err);
  return {};
}

DResult<std::string> read_whole_fd(int fd) {
  std::string bytes;
  struct stat st {};
  // The size is only a hint for the allocation; the loop below runs until read returns 0, even if
  // the file has grown.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return io_failure(errno);
    }
    if (n == 0) return bytes;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

DResult<std::string> read_whole_file(const std::filesystem::path& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return io_failure(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return io_failure(errno);
  // A folder opens read-only without error, so it is refused here.
  if (S_ISDIR(st.st_mode)) return io_failure(EISDIR);
  return read_whole_fd(fd.get());
}

}  // namespace velmo
