#pragma once
// Joins the YouTube player to the local API: the queue ("/api/youtube/queue"
// and "/queue/stop"), the comment test ("/api/youtube/test-comment") and the
// player's reports and visual data ("/api/youtube/player", "/visuals").
#include "platform/app.h"

namespace velmo {

void install_youtube_routes(platform::App& app);

}  // namespace velmo
