/*
 * Builds the two JSON answers from the record and holds the transitions that clear or replace the
 * current track. The resets are layered: advance calls reset_playback_status, which calls
 * clear_player_status, each clearing more than the one below. No lock is taken here, so callers
 * must already hold the one guarding the record.
 */
#include "youtube/youtube_native_state.h"

#include "store/saturating.h"

namespace velmo {

using nlohmann::json;

json YouTubeNativeState::state_value() const {
  // Only the answer is masked; the stored owner and client id stay as they are, so later reports
  // are still compared with the real values.
  const bool overlay_audio = playback_mode == kOverlayAudio;
  const bool hide_owner = overlay_audio && playback_owner == kMainAppOwner;
  const bool hide_client = overlay_audio && active_client_id == kMainYouTubePlayerId;
  return json{
      {"activeClientId", hide_client ? std::string() : active_client_id},
      {"audioBands", audio_bands},
      {"audioLevel", audio_level},
      {"current", current},
      {"currentTime", current_time},
      {"duration", duration},
      {"isPlaying", is_playing},
      {"lastError", last_error},
      {"playbackMode", playback_mode},
      {"playbackOwner", hide_owner ? std::string() : playback_owner},
      {"playbackSeq", playback_seq},
      {"playerError", player_error},
      {"queue", queue},
      {"seq", seq},
      {"startedAt", started_at ? json(*started_at) : json(nullptr)},
      {"visualizerSeq", visualizer_seq},
  };
}

json YouTubeNativeState::visuals_value() const {
  return json{{"bands", audio_bands},    {"currentTime", current_time}, {"duration", duration},
              {"isPlaying", is_playing}, {"level", audio_level},        {"seq", visualizer_seq},
              {"t", visuals_updated_at}};
}

void YouTubeNativeState::clear_player_status(std::int64_t now) {
  active_client_id.clear();
  playback_owner.clear();
  is_playing = false;
  audio_bands.clear();
  current_time = 0;
  duration = 0;
  audio_level = 0;
  // Raised rather than zeroed, so a page polling the visuals can tell the cleared values from the
  // ones it read before.
  visualizer_seq = saturating_add(visualizer_seq, 1);
  visuals_updated_at = now;
}

void YouTubeNativeState::reset_playback_status(std::int64_t now) {
  clear_player_status(now);
  started_at.reset();
  playback_mode = kOverlayAudio;
  player_error.clear();
}

void YouTubeNativeState::advance(std::int64_t now) {
  seq = saturating_add(seq, 1);
  if (queue.empty()) {
    current = nullptr;
  } else {
    // The front is moved out before it is erased: with A and B waiting, A becomes current and B
    // alone remains.
    current = std::move(queue.front());
    queue.erase(queue.begin());
  }
  reset_playback_status(now);
  // The reset leaves this counter alone, so it is raised here, also when the queue was empty and
  // nothing follows.
  playback_seq = saturating_add(playback_seq, 1);
}

std::string normalize_youtube_playback_mode(std::string_view mode) {
  return mode == kMainAppAudio ? kMainAppAudio : kOverlayAudio;
}

}  // namespace velmo
