/*
 * Appends one time-stamped line to a file, opening and closing it for that call alone, and reports
 * whether every byte was written.
 */
#include "store/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velmo {

bool append_log_line(const std::filesystem::path& file, std::int64_t now_ms, std::string_view message) {
  std::string line = std::to_string(now_ms);
  line += ' ';
  line += message;
  line += '\n';
  // O_APPEND moves each write to the current end of the file, so lines from other writers are not
  // overwritten.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  // A write may take only part of the line, so the next one goes on from `done`.
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == line.size();
}

}  // namespace velmo
