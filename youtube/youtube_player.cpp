/*
 * Turns a page's loosely typed JSON report into a PlayerReport with defaults and limits applied,
 * then changes the shared player record by the report's action. Two refusals are tested first, and
 * they answer with a "skipped" code. After them an ended report may advance the queue, error and
 * release have their own branches, and the remaining reports overwrite the status. Reading,
 * deciding and building the answer all happen under one lock, so a report is judged against the
 * same state it changes.
 */
#include "youtube/youtube_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "store/json_members.h"
#include "store/saturating.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxClientChars = 80;
constexpr std::size_t kMaxErrorChars = 240;
constexpr std::size_t kMaxBands = 32;

// A report as the rules read it.
struct PlayerReport {
  std::string action;
  std::string client_id;
  std::string owner;
  std::string mode;
  double current_time = 0;
  double duration = 0;
  bool paused = false;
  // Empty when the report does not say; active() then decides.
  std::optional<bool> is_playing;
  double audio_level = 0;
  std::vector<double> audio_bands;
  std::string error;
  std::optional<std::string> track_id;

  // Stands in for a missing "isPlaying": an unpaused claim or heartbeat counts as playing, a
  // visuals report does not.
  bool active() const { return !paused && (action == "claim" || action == "heartbeat"); }
};

double clamp_unit(double v) { return std::clamp(v, 0.0, 1.0); }

// A JSON number as a finite double of at least 0.
double time_member(const json& report, const char* name) {
  const double v = json_member_number(report, name).value_or(0.0);
  // Negative, infinite and NaN values become 0, which started_at relies on.
  return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

PlayerReport read_report(const json& body, const std::string& record_mode) {
  PlayerReport r;
  r.action = json_text_member(body, "action").value_or("claim");
  r.client_id = cut_chars(json_text_member(body, "clientId").value_or(""), kMaxClientChars);
  // A present "owner" decides alone: if it yields no text, the owner is "main-app" and
  // "playbackOwner" is not looked at.
  if (body.is_object() && body.contains("owner")) {
    r.owner = cut_chars(json_text_member(body, "owner").value_or(kMainAppOwner), kMaxClientChars);
  } else {
    r.owner = cut_chars(json_text_member(body, "playbackOwner").value_or(kMainAppOwner), kMaxClientChars);
  }
  // A report without a mode keeps the record's, while a text other than "main-app-audio" reads as
  // "overlay-audio".
  r.mode = normalize_youtube_playback_mode(json_text_member(body, "playbackMode").value_or(record_mode));
  r.current_time = time_member(body, "currentTime");
  r.duration = time_member(body, "duration");
  if (body.is_object()) {
    if (auto it = body.find("paused"); it != body.end() && it->is_boolean()) r.paused = it->get<bool>();
    if (auto it = body.find("isPlaying"); it != body.end() && it->is_boolean()) r.is_playing = it->get<bool>();
    if (auto it = body.find("audioBands"); it != body.end() && it->is_array()) {
      // The limit counts array positions, not accepted numbers. An element that is not a number is
      // skipped, so the bands after it move down one place.
      for (std::size_t i = 0; i < it->size() && i < kMaxBands; ++i) {
        const auto& band = (*it)[i];
        if (band.is_number()) r.audio_bands.push_back(clamp_unit(band.get<double>()));
      }
    }
  }
  const double level = json_member_number(body, "audioLevel").value_or(0.0);
  r.audio_level = std::isfinite(level) ? clamp_unit(level) : 0.0;
  r.error = cut_chars(json_text_member(body, "error").value_or("YouTube playback error"), kMaxErrorChars);
  r.track_id = json_text_member(body, "trackId");
  return r;
}

json skipped(const char* code, const YouTubeNativeState& s) {
  return json{{"ok", true}, {"skipped", code}, {"state", s.state_value()}};
}

// now − seconds × 1000, the product cut toward zero and saturated.
std::int64_t started_at(std::int64_t now, double seconds) {
  // With now = 100000 and 12.3456 seconds the product is cut to 12345 and the result is 87655.
  const double product = std::trunc(seconds * 1000.0);
  // Casting a double beyond the 64-bit range is undefined, so the bound sits just under 2^63
  // (about 9.22e18). Negating the maximum afterwards cannot overflow.
  const std::int64_t ms =
      product >= 9.2e18 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(product);
  return saturating_add(now, -ms);
}

// Whether a report may set the record's mode. The requester picks the main
// window's sound when it queues a track; an overlay page only ever plays in
// its own mode, so a heartbeat it sent before it saw the change must not take
// the sound back from the main window.
bool may_set_mode(const YouTubeNativeState& s, const PlayerReport& r) {
  return !(r.owner == "overlay" && s.playback_mode == kMainAppAudio);
}

void apply_status_report(YouTubeNativeState& s, const PlayerReport& r, std::int64_t now) {
  if (may_set_mode(s, r)) s.playback_mode = r.mode;
  s.active_client_id = r.client_id;
  s.playback_owner = r.owner;
  const bool has_track = !s.current.is_null();
  // Without a current track nothing counts as playing, whatever the page claims.
  s.is_playing = has_track && r.is_playing.value_or(r.active());
  s.current_time = r.current_time;
  s.duration = r.duration;
  s.audio_level = r.audio_level;
  s.audio_bands = r.audio_bands;
  // A heartbeat without bands leaves the counter and its time untouched, though the level and
  // bands above are still replaced.
  if (!r.audio_bands.empty() || r.action == "visuals") {
    s.visualizer_seq = saturating_add(s.visualizer_seq, 1);
    s.visuals_updated_at = now;
  }
  s.player_error.clear();
  // Only a claim moves the start time; heartbeats update the position alone.
  if (r.action == "claim" && has_track) s.started_at = started_at(now, r.current_time);
}

// Whether an "ended" report may advance the queue: it comes from the page
// that drives the status, or it names the track now playing.
bool may_end_track(const YouTubeNativeState& s, const PlayerReport& r) {
  // If p1 and p2 both finish track A, p1's report advances to B and clears the active client. The
  // late report from p2 still names A, so it matches neither test and B keeps playing.
  if (s.active_client_id == r.client_id) return true;
  const auto id = json_text_member(s.current, "id");
  return r.track_id && id && *r.track_id == *id;
}

}  // namespace

DResult<json> update_youtube_player_native(YouTubeState& youtube, Clock& clock, const json& report) {
  auto lock = youtube.player.lock(kYouTubeLockFailed);
  if (!lock) return fail(lock.error());
  YouTubeNativeState& s = **lock;
  // Read under the lock because a missing mode falls back to the record's current one.
  const PlayerReport r = read_report(report, s.playback_mode);
  const std::int64_t now = now_ms(clock);

  // Only a heartbeat is refused here. A claim from a second overlay passes and makes it the active
  // client, after which the first one's heartbeats are the ones skipped.
  if (r.owner == "overlay" && r.action == "heartbeat" && s.playback_owner == "overlay" && !s.active_client_id.empty() &&
      s.active_client_id != r.client_id) {
    return skipped("overlay-owner-active", s);
  }
  // The test uses the record's mode, not the one the report carries. Since the owner defaults to
  // "main-app", a report naming no owner falls under this rule too.
  if (r.owner == kMainAppOwner && s.playback_mode != kMainAppAudio && r.action != "release") {
    // Traces the main window left in the status are wiped, while the status of another overlay is
    // left alone.
    if (s.playback_owner == kMainAppOwner || s.active_client_id == r.client_id) s.clear_player_status(now);
    return skipped("overlay-audio-active", s);
  }

  if (r.action == "ended") {
    // An ended report that fails the test changes nothing, yet is answered with "ok" and the state
    // like an accepted one.
    if (may_end_track(s, r)) s.advance(now);
  } else if (r.action == "error") {
    // The failing page becomes the active client and the track stays current; an error does not
    // advance the queue.
    s.active_client_id = r.client_id;
    s.playback_owner = r.owner;
    if (may_set_mode(s, r)) s.playback_mode = r.mode;
    s.is_playing = false;
    s.current_time = r.current_time;
    s.duration = r.duration;
    s.audio_level = 0;
    s.audio_bands.clear();
    s.visualizer_seq = saturating_add(s.visualizer_seq, 1);
    s.visuals_updated_at = now;
    s.player_error = r.error;
  } else if (r.action == "release" && s.active_client_id == r.client_id) {
    // Unlike clear_player_status, this keeps the position and duration last reported.
    s.active_client_id.clear();
    s.playback_owner.clear();
    s.is_playing = false;
    s.audio_level = 0;
    s.audio_bands.clear();
    s.visualizer_seq = saturating_add(s.visualizer_seq, 1);
    s.visuals_updated_at = now;
  } else if (!r.client_id.empty()) {
    apply_status_report(s, r, now);
  }

  if (r.action == "visuals") return json{{"ok", true}, {"visuals", s.visuals_value()}};
  return json{{"ok", true}, {"state", s.state_value()}};
}

}  // namespace velmo
