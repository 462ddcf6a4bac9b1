#pragma once
// Joins the YouTube player to the local API: the queue ("/api/youtube/queue"
// and "/queue/stop"), the comment test ("/api/youtube/test-comment"), the
// player's reports and visual data ("/api/youtube/player", "/visuals") and
// the cached audio and thumbnail files ("/api/youtube/audio/", "/thumb/").
#include "platform/app.h"
#include "store/store_state.h"
#include "youtube/youtube_state.h"

namespace velmo {

// The routes work on `store` and `youtube`, which outlive the application's
// local server.
void install_youtube_routes(platform::App& app, StoreState& store, YouTubeState& youtube);

}  // namespace velmo
