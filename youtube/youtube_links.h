#pragma once
// Addresses of the video service: which texts count as links to it, the
// video id inside a link, and the watch and still-image addresses of an id.
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

inline constexpr std::string_view kYouTubeWebDomain = "youtube.com";
inline constexpr std::string_view kYouTubeShortDomain = "youtu.be";

// Whether yt-dlp may be handed `text` as a link: an https address whose host
// is the service's web host (or one of its subdomains) or its short-link
// host. Anything else is searched for, so a page can never make the program
// fetch an address of its choosing.
bool is_youtube_link(std::string_view text);

// The first white-space separated piece of `text` that, with quotation marks,
// apostrophes, parentheses, commas, angle and square brackets removed from
// both ends, begins with "http", names one of the service's domains and is a
// link by is_youtube_link; nothing when there is none.
std::optional<std::string> extract_youtube_url(std::string_view text);

// The id after the short-link domain and a slash, else after "v=" (exact,
// case-sensitive matching); empty when neither is there.
std::string extract_youtube_video_id(std::string_view text);

// Whether `id` is a video id the program works with: 1 to 64 of A-Z, a-z,
// 0-9, "_" and "-".
bool is_valid_youtube_video_id(std::string_view id);

// "https://www.youtube.com/watch?v={id}" with the id percent-encoded.
std::string youtube_watch_url(std::string_view id);
// "https://i.ytimg.com/vi/{id}/hqdefault.jpg".
std::string youtube_still_image_url(std::string_view id);

}  // namespace velmo
