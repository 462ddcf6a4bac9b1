/*
 * Downloads a track's thumbnail within time, size and redirect limits, and picks the extension for
 * the file. The download passes on the content type only if it is plain header text, and otherwise
 * leaves it empty. The extension is taken from that type first, then from the URL, so an empty
 * type still leads to a usable answer.
 */
#include "youtube/youtube_thumbnail.h"

#include "overlay_server/public_connect.h"
#include "platform/http_request.h"
#include "store/text.h"

namespace velmo {
namespace {

// Accepts tabs and the bytes 0x20 to 0x7E. Reading them as unsigned keeps bytes above 0x7F from
// turning negative; an empty text passes.
bool is_visible_header_text(std::string_view value) {
  for (const unsigned char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

}  // namespace

DResult<FetchedThumbnail> download_youtube_thumbnail_file(const std::string& url, const FetchReach& reach) {
  platform::HttpRequest request;
  request.url = url;
  request.https_only = true;
  request.follow_redirects = true;
  request.max_redirects = 5;
  request.limits.total_timeout = std::chrono::milliseconds(15000);
  request.limits.max_body_bytes = kMaxThumbnailBytes;
  request.limits.refuse_declared_oversize = true;
  // The address comes from the track's metadata, which the video's site
  // chose: only public hosts are reached. A proxy the user set up is still
  // used, and must itself be public.
  reach_only_public_addresses(request, reach);
  platform::HttpReply reply = platform::run_http_request(request);
  if (reply.end == platform::HttpEnd::TooLarge) return fail("thumbnail larger than 5 MiB");
  if (reply.end == platform::HttpEnd::Failed) return fail(reply.error_text);
  if (reply.status < 200 || reply.status > 299) return fail("HTTP " + std::to_string(reply.status));
  std::string content_type = platform::http_header_value(reply.headers, "content-type").value_or("");
  // An odd type does not fail the download, since the image may still be usable.
  if (!is_visible_header_text(content_type)) content_type.clear();
  return FetchedThumbnail{std::move(reply.body), std::move(content_type)};
}

std::string youtube_thumbnail_extension(std::string_view content_type, std::string_view url) {
  // The type wins over the URL: "image/webp" for an address ending in ".jpg" gives "webp".
  // Searching inside the text also copes with parameters after the type.
  const std::string type = ascii_lower(content_type);
  if (type.find("png") != std::string::npos) return "png";
  if (type.find("webp") != std::string::npos) return "webp";
  if (type.find("gif") != std::string::npos) return "gif";
  if (type.find("jpeg") != std::string::npos || type.find("jpg") != std::string::npos) return "jpg";
  // The query is cut off first, so "a.PNG?w=1" gives "png"; without a question mark the whole URL
  // is kept.
  const std::string path = ascii_lower(url.substr(0, url.find('?')));
  if (path.ends_with(".png")) return "png";
  if (path.ends_with(".webp")) return "webp";
  if (path.ends_with(".gif")) return "gif";
  return "jpg";
}

}  // namespace velmo
