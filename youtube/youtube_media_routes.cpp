/*
 * Answers requests for cached audio and thumbnails by taking the file name from the request path,
 * checking it and reading the whole file into memory. Both handlers go through media_file, which
 * hands back a finished error answer, or nothing after filling its two output parameters. An empty
 * result from a handler means the read gave no bytes, so the caller has no answer to send from
 * here.
 */
#include "youtube/youtube_media_routes.h"

#include "overlay_server/regular_file.h"
#include "overlay_server/safe_file_name.h"
#include "routes/api_route_support.h"
#include "routes/request_helpers.h"
#include "youtube/youtube_folders.h"

namespace velmo {
namespace {

// The file named by a media route's path remainder, read from `folder`.
std::optional<LocalHttpResponse> media_file(StoreState& store, const LocalHttpRequest& request, std::string_view prefix,
                                            const char* invalid_code,
                                            DResult<std::filesystem::path> (*folder)(const std::filesystem::path&),
                                            std::optional<std::string>& bytes, std::string& name) {
  name = request.path.substr(prefix.size());
  // The name is checked before the folder is asked for, so a bad name gets its 400 even when the
  // folder could not be made.
  if (!is_valid_media_file_name(name)) return route_bad_request(invalid_code);
  auto dir = folder(store.data_dir);
  if (!dir) return route_failed(dir.error());
  bytes = read_regular_file_in(*dir, name);
  // No early answer does not mean success: `bytes` is still empty when the file could not be read,
  // so callers must test it.
  return std::nullopt;
}

}  // namespace

// Compares instead of repairing, so a name that sanitizing would change is refused rather than
// served under another name. The empty name fails whatever the sanitizer returns for it.
bool is_valid_media_file_name(std::string_view name) {
  const std::string clean = sanitize_file_name(name);
  return !clean.empty() && clean == name;
}

std::string youtube_audio_content_type(std::string_view file_name) {
  const std::string ext = extension_of(file_name);
  if (ext == "m4a" || ext == "mp4") return "audio/mp4";
  if (ext == "mp3") return "audio/mpeg";
  if (ext == "ogg" || ext == "opus") return "audio/ogg";
  if (ext == "webm") return "audio/webm";
  return "application/octet-stream";
}

std::string youtube_thumbnail_content_type(std::string_view file_name) {
  const std::string ext = extension_of(file_name);
  if (ext == "png") return "image/png";
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  return "application/octet-stream";
}

std::optional<LocalHttpResponse> youtube_audio_response(StoreState& store, const LocalHttpRequest& request) {
  std::optional<std::string> bytes;
  std::string name;
  if (auto early =
          media_file(store, request, kYouTubeAudioPrefix, "invalid-audio-file", youtube_audio_dir, bytes, name))
    return early;
  if (!bytes) return std::nullopt;
  // `name` was filled by media_file; the range is cut from bytes already read in full.
  return byte_range_response(youtube_audio_content_type(name), std::move(*bytes), request);
}

std::optional<LocalHttpResponse> youtube_thumbnail_response(StoreState& store, const LocalHttpRequest& request) {
  std::optional<std::string> bytes;
  std::string name;
  if (auto early =
          media_file(store, request, kYouTubeThumbPrefix, "invalid-thumbnail-file", youtube_thumbnail_dir, bytes, name))
    return early;
  if (!bytes) return std::nullopt;
  LocalHttpResponse r;
  r.content_type = youtube_thumbnail_content_type(name);
  r.body = std::move(*bytes);
  return r;
}

}  // namespace velmo
