#pragma once
// The reports of the pages that play the YouTube queue (the main window's
// player and the overlays): claim, heartbeat, release, ended, error and
// visuals, applied to the player status under the `youtube` lock, with the
// two refusals that keep a second overlay and the main window from fighting
// over the sound.
#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "youtube/youtube_state.h"
#include "youtube/ytdlp_runner.h"

namespace velmo {

// {"ok", "state"}; {"ok", "visuals"} for a "visuals" report; {"ok",
// "skipped": "overlay-owner-active" or "overlay-audio-active", "state"} when
// refused. An "ended" report counts only from the active client (or when its
// "trackId" names the current track), so two pages cannot skip two tracks.
DResult<nlohmann::json> update_youtube_player_native(YouTubeState& youtube, Clock& clock, const nlohmann::json& report);

}  // namespace velmo
