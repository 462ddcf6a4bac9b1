#pragma once
// The YouTube queue's operations: reading the state and the visual data,
// enqueueing a resolved track, clearing, advancing, and the comment trigger
// that turns "play <title>" into a queued track. Each works on the record
// under the `youtube` lock and answers "YouTube state lock failed." when an
// earlier holder left it broken.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "store/store_state.h"
#include "youtube/youtube_state.h"
#include "youtube/ytdlp_runner.h"

namespace velmo {

// What "lastError" says when the queue limit dropped the track just enqueued.
inline constexpr const char* kYouTubeQueueFull = "Antrean YouTube penuh, lagu tidak masuk antrean.";

DResult<nlohmann::json> youtube_native_state(YouTubeState& youtube);
DResult<nlohmann::json> get_youtube_player_visuals_native(YouTubeState& youtube);

// Resolves the request (no lock held), then makes the track current in an
// idle player or queues it, the oldest dropped beyond the "app-rules"
// preference "youtube-playlist.maxQueue" (default 50). {"ok", "state",
// "track"}, or the resolver's failure text.
DResult<nlohmann::json> enqueue_youtube_native(platform::App& app, StoreState& store, YouTubeState& youtube,
                                               const nlohmann::json& request);

// Empties the queue; with `stop` also drops the current track. {"ok", "state"}.
DResult<nlohmann::json> clear_youtube_native(YouTubeState& youtube, Clock& clock, bool stop);
// The first queued track becomes current. {"ok", "state"}.
DResult<nlohmann::json> advance_youtube_native(YouTubeState& youtube, Clock& clock);

// The body's "comment" after its "commandPrefix" (default "play") enqueued
// as a search, requested by "requestedBy" (default "Dock Test"); {"ok",
// "skipped": "no-trigger-match", "state"} when the comment holds no request.
DResult<nlohmann::json> enqueue_youtube_comment_native(platform::App& app, StoreState& store, YouTubeState& youtube,
                                                       const nlohmann::json& body);

// The search text after the prefix ("play" when blank), both compared in
// lower case, with one "-" or ":" after the prefix and the white space
// around it removed; empty when the comment does not start with the prefix
// or holds nothing else.
std::string extract_youtube_song_request(std::string_view comment, std::string_view prefix);

}  // namespace velmo
