#pragma once
// The YouTube player's cached files as the local server serves them: the
// audio (with byte ranges) and the thumbnails, each from its own folder of
// the media cache.
#include <optional>
#include <string>
#include <string_view>

#include "routes/local_http.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::string_view kYouTubeAudioPrefix = "/api/youtube/audio/";
inline constexpr std::string_view kYouTubeThumbPrefix = "/api/youtube/thumb/";

// A name already in its safe form (sanitize_file_name gives it back unchanged).
bool is_valid_media_file_name(std::string_view name);

std::string youtube_audio_content_type(std::string_view file_name);
std::string youtube_thumbnail_content_type(std::string_view file_name);

// GET "/api/youtube/audio/<name>": 400 "invalid-audio-file" for a bad name,
// a byte-range answer of the file, 500 when the folder cannot be made, and
// nothing (not found) when the file cannot be read.
std::optional<LocalHttpResponse> youtube_audio_response(StoreState& store, const LocalHttpRequest& request);
// GET "/api/youtube/thumb/<name>": the same with "invalid-thumbnail-file",
// always the whole file.
std::optional<LocalHttpResponse> youtube_thumbnail_response(StoreState& store, const LocalHttpRequest& request);

}  // namespace velmo
