/*
 * Carries out the queue's operations on the shared record and answers each with JSON. The work
 * runs through with_youtube, which takes the lock, so the answer shows the state just produced.
 * Enqueueing resolves the track before locking and then either starts it or appends it and trims
 * the queue. A chat comment is first reduced to its search text and then follows the same enqueue
 * path.
 */
#include "youtube/youtube_queue.h"

#include "store/json_members.h"
#include "store/preferences.h"
#include "store/saturating.h"
#include "store/text.h"
#include "youtube/youtube_track.h"

namespace velmo {
namespace {

using nlohmann::json;

// Runs `work` on the record under its lock: its answer, or the lock's text.
template <class Work>
DResult<json> with_youtube(YouTubeState& youtube, Work work) {
  // The lock lives until `work` has returned, so its JSON is built before another report can
  // change the record.
  auto lock = youtube.player.lock(kYouTubeLockFailed);
  if (!lock) return fail(lock.error());
  return work(**lock);
}

json ok_state(const YouTubeNativeState& s) { return json{{"ok", true}, {"state", s.state_value()}}; }

}  // namespace

DResult<json> youtube_native_state(YouTubeState& youtube) {
  return with_youtube(youtube, [](YouTubeNativeState& s) { return s.state_value(); });
}

DResult<json> get_youtube_player_visuals_native(YouTubeState& youtube) {
  return with_youtube(youtube, [](YouTubeNativeState& s) { return s.visuals_value(); });
}

DResult<json> enqueue_youtube_native(platform::App& app, StoreState& store, YouTubeState& youtube,
                                     const json& request) {
  // Done before locking, so the player pages can go on polling and reporting while the track is
  // resolved. A failure leaves the record untouched.
  auto resolved = resolve_youtube_track(app, store, request);
  if (!resolved) return fail(resolved.error());
  json track = std::move(*resolved);
  return with_youtube(youtube, [&](YouTubeNativeState& s) {
    const std::int64_t now = now_ms(app.clock());
    if (track.is_object()) {
      // Uses the value `seq` is about to take, so two tracks enqueued in the same millisecond
      // still differ: time 1700 with seq 4 gives "youtube-track-1700-5".
      track["id"] = "youtube-track-" + std::to_string(now) + "-" + std::to_string(saturating_add(s.seq, 1));
      track["requestedBy"] = json_text_member(request, "requestedBy").value_or("Viewer");
      track["sourceEvent"] = json_text_member(request, "sourceEvent").value_or("manual");
      track["receivedAt"] = now;
    }
    s.seq = saturating_add(s.seq, 1);
    s.last_error.clear();
    s.playback_mode =
        normalize_youtube_playback_mode(json_text_member(request, "playbackMode").value_or(kOverlayAudio));
    if (s.current.is_null()) {
      s.current = track;
      s.reset_playback_status(now);
      s.playback_seq = saturating_add(s.playback_seq, 1);
    } else {
      s.queue.push_back(track);
      // Lock order: `youtube`, then the database lock inside the read.
      const std::uint64_t limit = numeric_preference_or(store, "youtube-playlist.maxQueue", 50);
      // The current track does not count toward the limit. With a limit of 50, the 51st waiting
      // track pushes out the oldest; if the limit was lowered to 10 while 50 waited, the next
      // enqueue removes 41.
      if (s.queue.size() > limit) {
        // The subtraction cannot go below the start, because the queue is longer than the limit
        // here.
        s.queue.erase(s.queue.begin(), s.queue.end() - static_cast<std::ptrdiff_t>(limit));
        // The new track is the last one: when even it had to go, say so
        // rather than answer it as queued.
        if (limit == 0) s.last_error = kYouTubeQueueFull;
      }
    }
    return json{{"ok", true}, {"state", s.state_value()}, {"track", track}};
  });
}

DResult<json> clear_youtube_native(YouTubeState& youtube, Clock& clock, bool stop) {
  return with_youtube(youtube, [&](YouTubeNativeState& s) {
    s.seq = saturating_add(s.seq, 1);
    if (stop) {
      s.current = nullptr;
      s.reset_playback_status(now_ms(clock));
      // Tells pages that the current track changed; clearing only the waiting tracks leaves this
      // counter alone.
      s.playback_seq = saturating_add(s.playback_seq, 1);
    }
    s.queue.clear();
    // The reset above already clears it when stopping. Without a stop the track stays, but with no
    // active client the next overlay heartbeat is accepted whichever page sends it.
    if (!stop) s.active_client_id.clear();
    return ok_state(s);
  });
}

DResult<json> advance_youtube_native(YouTubeState& youtube, Clock& clock) {
  return with_youtube(youtube, [&](YouTubeNativeState& s) {
    s.advance(now_ms(clock));
    return ok_state(s);
  });
}

DResult<json> enqueue_youtube_comment_native(platform::App& app, StoreState& store, YouTubeState& youtube,
                                             const json& body) {
  const std::string comment = json_text_member(body, "comment").value_or("");
  const std::string prefix = json_text_member(body, "commandPrefix").value_or("play");
  const std::string query = extract_youtube_song_request(comment, prefix);
  // A comment without a request is no failure: the lock is taken only to report the state beside
  // the skip code.
  if (trim(query).empty()) {
    return with_youtube(youtube, [](YouTubeNativeState& s) {
      return json{{"ok", true}, {"skipped", "no-trigger-match"}, {"state", s.state_value()}};
    });
  }
  // Only the query and requester are passed on, so "sourceEvent" takes its default "manual".
  const json request = {{"query", query}, {"requestedBy", json_text_member(body, "requestedBy").value_or("Dock Test")}};
  return enqueue_youtube_native(app, store, youtube, request);
}

// For "Play: Some Song" with the prefix "play", the lower-case texts match, four bytes are cut
// from the original, and the colon and spaces go, leaving "Some Song" with its case kept.
std::string extract_youtube_song_request(std::string_view comment, std::string_view prefix) {
  const std::string text = trim(comment);
  std::string command = trim(prefix);
  if (command.empty()) command = "play";
  const std::string lower_text = to_lower_unicode(text);
  const std::string lower_command = to_lower_unicode(command);
  if (lower_text == lower_command || !lower_text.starts_with(lower_command)) return {};
  // The search text starts after as many bytes as the prefix has; when case
  // mapping changed that length and the cut would split a character, the
  // comment counts as holding no request.
  if (command.size() >= text.size()) return {};
  // UTF-8 continuation bytes have the form 10xxxxxx, which this mask picks out.
  if ((static_cast<unsigned char>(text[command.size()]) & 0xC0) == 0x80) return {};
  std::string rest = trim(std::string_view(text).substr(command.size()));
  // One separator at most is removed, so "play -- x" gives "- x".
  if (rest.starts_with('-') || rest.starts_with(':')) rest = trim(std::string_view(rest).substr(1));
  return rest;
}

}  // namespace velmo
