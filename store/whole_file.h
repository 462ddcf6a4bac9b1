#pragma once
// Reading and writing a file whole. Writing is the way every file the
// program leaves for people or pages is written: created or emptied in
// place, never through a link.
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "store/desktop_error.h"

namespace velmo {

// Writes `bytes` as the whole content of `path`, replacing what it held; a new
// file gets `mode` (less the umask). A link at the path is refused (Io).
DResult<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

// The whole content of the file at `path` (Io when it cannot be opened or
// read; a folder is EISDIR).
DResult<std::string> read_whole_file(const std::filesystem::path& path);

// What is left to read of the open file `fd`, to its end (Io on a read
// failure). `fd` stays open.
DResult<std::string> read_whole_fd(int fd);

}  // namespace velmo
