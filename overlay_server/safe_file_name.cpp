#include "overlay_server/safe_file_name.h"

#include <optional>

#include "store/text.h"

namespace velmo {
namespace {

// The last component of a "/"-separated path, ignoring empty and "."
// components; nothing when there is none or it is "..".
std::optional<std::string_view> last_component(std::string_view path) {
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty() && part != ".") last = part;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (last && *last == "..") return std::nullopt;
  return last;
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string_view stem, extension;
  const auto file = last_component(name);
  if (file) {
    const auto dot = file->rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
      stem = *file;
    } else {
      stem = file->substr(0, dot);
      extension = file->substr(dot + 1);
    }
  }
  const bool stem_ok = file && is_valid_utf8(stem);
  const std::string clean_stem = sanitize_segment(stem_ok ? stem : std::string_view("asset"), "asset");
  if (!extension.empty() && is_valid_utf8(extension)) return clean_stem + "." + sanitize_segment(extension, "bin");
  return clean_stem;
}

}  // namespace velmo
