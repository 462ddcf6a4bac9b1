#pragma once
// Fetching a track's thumbnail image for the media cache: GET over https
// only (also after a redirect), 15 s for the whole exchange, at most 5
// redirects and 5 MiB of body, a 2xx status.
#include <cstddef>
#include <string>
#include <string_view>

#include "overlay_server/public_connect.h"
#include "youtube/ytdlp_runner.h"

namespace velmo {

inline constexpr std::size_t kMaxThumbnailBytes = std::size_t{5} * 1024 * 1024;

struct FetchedThumbnail {
  std::string bytes;
  // The Content-Type header when it holds only visible ASCII, blanks and
  // tabs; else empty.
  std::string content_type;
};

// The body and type, or the HTTP client's text ("HTTP {status}" for a status
// outside 200 to 299). Only public hosts are reached, and what `reach` adds.
DResult<FetchedThumbnail> download_youtube_thumbnail_file(const std::string& url, const FetchReach& reach);

// The saved file's extension: "png", "webp", "gif" or "jpg" from the content
// type, else from the address's path ending, else "jpg".
std::string youtube_thumbnail_extension(std::string_view content_type, std::string_view url);

}  // namespace velmo
