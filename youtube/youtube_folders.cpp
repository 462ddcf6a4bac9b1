/*
 * Builds the path of each media folder and creates it, with any missing parents, through one
 * helper that turns a file system error into a failed result.
 */
#include "youtube/youtube_folders.h"

namespace velmo {
namespace {

DResult<std::filesystem::path> ensure_dir(std::filesystem::path dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that already exists sets no error, so repeated calls succeed.
  if (ec) return fail(DesktopError::io(ec));
  return dir;
}

}  // namespace

DResult<std::filesystem::path> youtube_cache_dir(const std::filesystem::path& data_dir) {
  return ensure_dir(data_dir / "cache" / "youtube");
}

DResult<std::filesystem::path> youtube_audio_dir(const std::filesystem::path& data_dir) {
  return ensure_dir(data_dir / "cache" / "youtube" / "audio");
}

DResult<std::filesystem::path> youtube_thumbnail_dir(const std::filesystem::path& data_dir) {
  return ensure_dir(data_dir / "cache" / "youtube" / "thumbs");
}

}  // namespace velmo
