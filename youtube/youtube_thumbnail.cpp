#include "youtube/youtube_thumbnail.h"

#include <curl/curl.h>

#include <memory>

#include "overlay_server/public_connect.h"
#include "platform/curl_global.h"
#include "store/text.h"

namespace velmo {
namespace {

struct Transfer {
  std::string content_type;  // of the latest response head
  std::string body;
  bool too_large = false;
};

bool is_visible_header_text(std::string_view value) {
  for (const unsigned char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    t.content_type.clear();  // a new response head (after a redirect)
    return size * n;
  }
  if (const auto type = header_line_value(line, "content-type"))
    t.content_type = is_visible_header_text(*type) ? std::string(*type) : std::string();
  return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t len = size * n;
  if (len > kMaxThumbnailBytes - t.body.size()) {
    t.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t.body.append(data, len);
  return len;
}

}  // namespace

DResult<FetchedThumbnail> download_youtube_thumbnail_file(const std::string& url, const FetchReach& reach) {
  platform::ensure_curl_global();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fail("failed to build the HTTP client");
  Transfer t;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 15000L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxThumbnailBytes));
  // The address comes from the track's metadata, which the video's site
  // chose: only public hosts are reached. A proxy the user set up is still
  // used, and must itself be public.
  connect_only_to_public_addresses(c, reach);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  const CURLcode rc = curl_easy_perform(c);
  if (t.too_large) return fail("thumbnail larger than 5 MiB");
  if (rc != CURLE_OK) return fail(errbuf[0] ? errbuf : curl_easy_strerror(rc));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return fail("HTTP " + std::to_string(status));
  return FetchedThumbnail{std::move(t.body), std::move(t.content_type)};
}

std::string youtube_thumbnail_extension(std::string_view content_type, std::string_view url) {
  const std::string type = ascii_lower(content_type);
  if (type.find("png") != std::string::npos) return "png";
  if (type.find("webp") != std::string::npos) return "webp";
  if (type.find("gif") != std::string::npos) return "gif";
  if (type.find("jpeg") != std::string::npos || type.find("jpg") != std::string::npos) return "jpg";
  const std::string path = ascii_lower(url.substr(0, url.find('?')));
  if (path.ends_with(".png")) return "png";
  if (path.ends_with(".webp")) return "webp";
  if (path.ends_with(".gif")) return "gif";
  return "jpg";
}

}  // namespace velmo
