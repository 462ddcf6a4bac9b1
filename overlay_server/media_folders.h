#pragma once
// The YouTube player's media cache in the data folder: "cache/youtube/audio"
// and "cache/youtube/thumbs", created when missing. The song-request side
// writes into them; the local server serves from them.
#include <filesystem>

#include "store/desktop_error.h"

namespace velmo {

DResult<std::filesystem::path> youtube_audio_dir(const std::filesystem::path& data_dir);
DResult<std::filesystem::path> youtube_thumbnail_dir(const std::filesystem::path& data_dir);

}  // namespace velmo
