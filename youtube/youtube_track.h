#pragma once
// Turning a YouTube request (a link, or a search text that may hold one)
// into a track whose audio and thumbnail lie in the media cache: metadata and
// audio through yt-dlp, the thumbnail over HTTPS, and every resolved track
// remembered in the key-value namespace "youtube_cache" under its request.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "store/store_state.h"
#include "youtube/ytdlp_runner.h"

namespace velmo {

inline constexpr const char* kYouTubeCacheNamespace = "youtube_cache";

// The key of a request in "youtube_cache": "track:" and the SHA-256 of
// "url:{link}" or "query:{search text}", trimmed and lower-cased.
std::string youtube_cache_key(bool is_link, std::string_view text);

// The search entry to use: among the entries with a text "id", the one with
// the highest "view_count" (read as a signed 64-bit whole number, else 0;
// the later one on a tie); the whole answer when no entry takes part.
nlohmann::json choose_youtube_search_entry(const nlohmann::json& answer);

// The metadata's "duration" rounded (halves away from zero), at least 15;
// 180 when it is not a number.
std::int64_t youtube_duration_seconds(const nlohmann::json& metadata);

// The request's "url" or "query" resolved into a `YouTubeTrack` record, or
// one of the failure texts "Komentar YouTube kosong.", "Load YouTube URL
// gagal: {}", "Pencarian YouTube gagal: {}", "Video YouTube tidak
// ditemukan." and "Audio YouTube gagal dicache: {}". Blocks the caller while
// yt-dlp and the thumbnail fetch (on the application's async run time) work;
// holds no lock.
DResult<nlohmann::json> resolve_youtube_track(platform::App& app, StoreState& store, const nlohmann::json& request);

}  // namespace velmo
