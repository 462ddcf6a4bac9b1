#pragma once
// Reading a file that a route serves from one of its folders. The name comes
// from a request, so the file is opened without following a link and without
// waiting (a FIFO would hold the connection forever), and only a regular file
// is read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The bytes of the regular file `name` directly inside `folder`; nothing when
// it is missing, a link, a FIFO, a folder or any other non-regular file, or
// cannot be read. `name` must be a single path component.
std::optional<std::string> read_regular_file_in(const std::filesystem::path& folder, std::string_view name);

// The bytes of the regular file at `relative` ("/"-separated components, none
// empty, "." or "..") below `folder`: every folder on the way and the file
// are opened without following a link, so nothing outside `folder` is read.
std::optional<std::string> read_regular_file_below(const std::filesystem::path& folder, std::string_view relative);

// The same for a path whose folders are already resolved: the last component
// must be a regular file, not a link.
std::optional<std::string> read_regular_file(const std::filesystem::path& path);

}  // namespace velmo
