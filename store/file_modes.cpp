/*
 * Removes excess permission bits from a fixed list of data paths and returns log lines for the
 * caller. A failure on one path is recorded and the loop moves on to the next.
 */
#include "store/file_modes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Pads to four digits, so 0700 prints as "0700"; the mask limits the text to "7777", which fits
// the buffer.
std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

std::vector<std::string> tighten_data_folder_modes(const fs::path& data_dir) {
  const struct {
    fs::path path;
    mode_t most_open;
  } entries[] = {{data_dir, 0700},
                 {data_dir / "secret", 0700},
                 {data_dir / "secret" / "velmo-local.key", 0600},
                 {data_dir / "velmo.db", 0600},
                 {data_dir / "velmo.db-wal", 0600},
                 {data_dir / "velmo.db-shm", 0600}};
  std::vector<std::string> lines;
  for (const auto& [path, most_open] : entries) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) lines.push_back("could not tighten mode of " + path.string() + ": " + errno_text(errno));
      continue;
    }
    const mode_t before = st.st_mode & 07777;
    // Only bits beyond the limit matter: 0755 against 0700 leaves 0055, so the mode becomes 0700,
    // while a stricter 0500 is left alone.
    if ((before & ~most_open) == 0) continue;
    const mode_t after = before & most_open;
    if (::chmod(path.c_str(), after) != 0) {
      lines.push_back("could not tighten mode of " + path.string() + ": " + errno_text(errno));
      continue;
    }
    lines.push_back("tightened mode of " + path.string() + " from " + octal(before) + " to " + octal(after));
  }
  return lines;
}

}  // namespace velmo
