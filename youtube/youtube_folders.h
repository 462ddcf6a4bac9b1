#pragma once
// The YouTube player's media cache in the data folder: "cache/youtube" (the
// working folder and own cache of yt-dlp) with "audio" and "thumbs" inside,
// created when missing. The song-request side writes into them; the local
// server serves from the last two.
#include <filesystem>

#include "store/desktop_error.h"

namespace velmo {

DResult<std::filesystem::path> youtube_cache_dir(const std::filesystem::path& data_dir);
DResult<std::filesystem::path> youtube_audio_dir(const std::filesystem::path& data_dir);
DResult<std::filesystem::path> youtube_thumbnail_dir(const std::filesystem::path& data_dir);

}  // namespace velmo
