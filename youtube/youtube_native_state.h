#pragma once
// The YouTube queue and player state (member `player` of YouTubeState):
// the waiting tracks, the current one and the status its player reports,
// kept only in memory, with the two answers the player pages poll.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

inline constexpr const char* kMainAppAudio = "main-app-audio";
inline constexpr const char* kOverlayAudio = "overlay-audio";

struct YouTubeNativeState {
  std::int64_t seq = 0;               // every enqueue, clear, advance and "ended" report
  nlohmann::json current;             // null: no current track
  std::vector<nlohmann::json> queue;  // oldest first
  std::string last_error;
  std::optional<std::int64_t> started_at;  // ms at which the current track would have begun
  std::int64_t playback_seq = 0;           // every change of the current track
  std::string active_client_id;            // at most 80 characters
  std::string playback_owner;              // at most 80 characters
  std::string playback_mode = kOverlayAudio;
  bool is_playing = false;
  double current_time = 0;          // seconds
  double duration = 0;              // seconds
  double audio_level = 0;           // 0 to 1
  std::vector<double> audio_bands;  // each 0 to 1, at most 32
  std::int64_t visualizer_seq = 0;
  std::int64_t visuals_updated_at = 0;  // ms
  std::string player_error;             // at most 240 characters

  // The state answer: 16 keys; while the mode is "overlay-audio", an owner
  // "main-app" and the main window's client id are answered as "".
  nlohmann::json state_value() const;
  // {"bands", "currentTime", "duration", "isPlaying", "level", "seq", "t"}.
  nlohmann::json visuals_value() const;
  // Clears the status of the previous current track; `now` in ms.
  void reset_playback_status(std::int64_t now);
  // Clears who plays and what they reported, keeping the mode, the track,
  // startedAt and the error; `now` in ms.
  void clear_player_status(std::int64_t now);
  // The first queued track becomes current (none when the queue is empty),
  // with the status reset and both counters raised.
  void advance(std::int64_t now);
};

// "main-app-audio" for exactly that text, else "overlay-audio".
std::string normalize_youtube_playback_mode(std::string_view mode);

// The main window's player and its client id.
inline constexpr const char* kMainAppOwner = "main-app";
inline constexpr const char* kMainYouTubePlayerId = "main-youtube-player";

}  // namespace velmo
