#pragma once
// Routes the router answers from files itself: the YouTube player's cached
// audio (with byte ranges) and thumbnails, and the media file of a static
// overlay item named in the saved app state.
#include <optional>
#include <string_view>

#include "overlay_server/local_http.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::string_view kYoutubeAudioPrefix = "/api/youtube/audio/";
inline constexpr std::string_view kYoutubeThumbPrefix = "/api/youtube/thumb/";
inline constexpr std::string_view kStaticOverlayAssetPrefix = "/api/static-overlay/asset/";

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

// GET "/api/static-overlay/asset/<item id>?sid=": the first item of the
// session's "staticOverlay.items" with that id and a text "sourcePath": a
// plain file name is an upload's name in "assets/static-overlays/<session>",
// anything else the file's path. Only
// files whose real path lies under the data folder's "assets" and whose
// extension is a media type are served; anything else is nothing (not found).
// A failing app state read is an error text.
std::optional<LocalHttpResponse> local_static_overlay_asset(StoreState& store, const LocalHttpRequest& request);

}  // namespace velmo
