/*
 * Tells links to the video service from other text and converts between links and ids. Link checks
 * parse the address and compare its host, while id extraction is a plain text search that checks
 * neither host nor characters. An extracted id therefore needs the separate validity check before
 * it is relied on.
 */
#include "youtube/youtube_links.h"

#include <boost/url/encode.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include "store/text.h"

namespace velmo {

bool is_youtube_link(std::string_view text) {
  auto url = boost::urls::parse_uri(text);
  if (!url || ascii_lower(url->scheme()) != "https") return false;
  if (url->host_type() != boost::urls::host_type::name) return false;
  const std::string host = ascii_lower(url->encoded_host());
  const std::string web(kYouTubeWebDomain);
  // The dot keeps out hosts that merely end in the same letters, such as "notyoutube.com".
  return host == web || host.ends_with("." + web) || host == kYouTubeShortDomain;
}

std::optional<std::string> extract_youtube_url(std::string_view text) {
  constexpr std::string_view kWrapping = "\"'(),<>[]";
  for (auto piece : split_white(text)) {
    while (!piece.empty() && kWrapping.find(piece.front()) != std::string_view::npos) piece.remove_prefix(1);
    while (!piece.empty() && kWrapping.find(piece.back()) != std::string_view::npos) piece.remove_suffix(1);
    if (!piece.starts_with("http")) continue;
    const std::string lower = to_lower_unicode(piece);
    if (lower.find(kYouTubeWebDomain) == std::string::npos && lower.find(kYouTubeShortDomain) == std::string::npos)
      continue;
    // A domain name found in the text may sit in the path or query, so the host still has to be
    // checked.
    if (is_youtube_link(piece)) return std::string(piece);
  }
  return std::nullopt;
}

std::string extract_youtube_video_id(std::string_view text) {
  const std::string short_prefix = std::string(kYouTubeShortDomain) + "/";
  if (const auto at = text.find(short_prefix); at != std::string_view::npos) {
    const auto rest = text.substr(at + short_prefix.size());
    return std::string(rest.substr(0, rest.find_first_of("/?&#")));
  }
  if (const auto at = text.find("v="); at != std::string_view::npos) {
    const auto rest = text.substr(at + 2);
    return std::string(rest.substr(0, rest.find_first_of("&#")));
  }
  return {};
}

bool is_valid_youtube_video_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string youtube_watch_url(std::string_view id) {
  return "https://www.youtube.com/watch?v=" + boost::urls::encode(id, boost::urls::unreserved_chars);
}

std::string youtube_still_image_url(std::string_view id) {
  // The id goes in without encoding, so it should already have passed the validity check.
  return "https://i.ytimg.com/vi/" + std::string(id) + "/hqdefault.jpg";
}

}  // namespace velmo
