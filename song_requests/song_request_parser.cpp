/*
 * Turns a feed comment or a caller's request into a playlist entry. process_song_request_comment
 * filters the entry, then either builds a request from the extracted title or hands the comment to
 * the AI queue. The prefix path and add_song_request_item both go through add_request, which works
 * inside change_song_request_store, so matching, the limit check and the append see one playlist
 * under one lock. An error from that callback leaves the stored playlist as it was.
 */
#include "song_requests/song_request_parser.h"

#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "song_requests/ai_queue.h"
#include "song_requests/playlist_store.h"
#include "song_requests/song_request_settings.h"
#include "song_requests/song_request_text.h"
#include "store/json_members.h"
#include "store/text.h"

namespace velmo {
namespace {

constexpr std::size_t kMaxCommentChars = 240;

// Entries in any other status, such as "skipped" or "completed", neither absorb a new request for
// the same song nor count towards the limit.
bool is_open_status(const std::string& status) {
  return status == "active" || status == "waiting" || status == "candidate";
}

std::string playlist_full_text(std::uint64_t limit) {
  return "Playlist Request sudah mencapai batas maksimal " + std::to_string(limit) +
         " lagu. Selesaikan, skip, atau hapus item lama dulu.";
}

SongRequestRequester requester_of(const SongRequestInput& request, std::int64_t now) {
  return SongRequestRequester{trim(request.username), trim(request.display_name), trim(request.profile_image_url), now};
}

// Folds a repeated request into an open entry, whose title, artist, source, confidence and
// original comment stay as they are.
void merge_request(SongRequestItem& item, const SongRequestInput& request, const std::string& match_name,
                   std::int64_t now) {
  const auto same_viewer = [&](const SongRequestRequester& r) { return to_lower_unicode(r.username) == match_name; };
  // A blank username matches nobody, so each such request adds another requester. Otherwise letter
  // case is ignored: "Ani" and "ani" are one viewer.
  const auto known = match_name.empty() ? item.requesters.end()
                                        : std::find_if(item.requesters.begin(), item.requesters.end(), same_viewer);
  if (known != item.requesters.end()) {
    if (std::string image = trim(request.profile_image_url); !image.empty()) known->profile_image_url = image;
  } else {
    // Appending leaves earlier requesters at their positions, which lets item_texts in the
    // playlist store reuse their kept texts. A known viewer asking again does not raise the count.
    item.requesters.push_back(requester_of(request, now));
    item.request_count = static_cast<std::int64_t>(item.requesters.size());
  }
  // A "waiting" request promotes a candidate, while a "candidate" request never demotes a waiting
  // or active entry.
  if (request.status == "waiting" && item.status == "candidate") item.status = "waiting";
  item.updated_at = now;
}

// The playlist as the request was saved into it, and where the request's
// entry is.
struct AddedRequest {
  std::shared_ptr<const SongRequestStore> saved;
  // Position in saved->items, set inside the change callback; it stays right because saving does
  // not reorder the items.
  std::size_t index = 0;
};

DResult<AddedRequest> add_request(StoreState& store, SongRequestsState& songs, const SongRequestInput& request) {
  // Cut to their stored lengths first: the matching key is built from what
  // is kept, never from a text of any length a caller sent.
  const std::string title = cut_chars(trim(request.title), kSongRequestTitleChars);
  if (title.empty()) return fail("Judul lagu wajib diisi.");
  const std::string artist = cut_chars(trim(request.artist), kSongRequestTitleChars);
  const std::string key = normalize_song_request_title(title + " " + artist);
  const std::string match_name = to_lower_unicode(trim(request.username));
  const std::int64_t now = now_ms();

  std::size_t index = 0;
  auto saved = change_song_request_store(store, songs, [&](SongRequestStore& playlist) -> DResult<void> {
    const auto open_match = std::find_if(
        playlist.items.begin(), playlist.items.end(),
        [&](const SongRequestItem& item) { return is_open_status(item.status) && item.normalized_title == key; });
    // Merging comes before the limit check, so a full playlist still takes another request for a
    // song already open in it.
    if (open_match != playlist.items.end()) {
      merge_request(*open_match, request, match_name, now);
      index = static_cast<std::size_t>(open_match - playlist.items.begin());
      return {};
    }
    if (is_open_status(request.status)) {
      // With a limit of 20, 19 open entries let the new one in as the twentieth, and 20 refuse it.
      // A request whose status is not open skips the check.
      const std::uint64_t limit = song_request_playlist_limit(store);
      const auto open = std::count_if(playlist.items.begin(), playlist.items.end(),
                                      [](const SongRequestItem& item) { return is_open_status(item.status); });
      if (static_cast<std::uint64_t>(open) >= limit) return fail(playlist_full_text(limit));
    }
    // Clearing the playlist restarts seq at 0, so the id also carries the time; seq in turn
    // separates entries added within the same millisecond.
    playlist.seq += 1;
    SongRequestItem item;
    item.id = "song-request-" + std::to_string(now) + "-" + std::to_string(playlist.seq);
    item.title = title;
    item.artist = artist;
    item.normalized_title = key;
    item.requesters = {requester_of(request, now)};
    item.request_count = 1;
    item.source = request.source;
    item.status = request.status;
    item.confidence = request.confidence;
    item.original_comment = cut_chars(trim(request.original_comment), kMaxCommentChars);
    item.created_at = now;
    item.updated_at = now;
    playlist.items.push_back(std::move(item));
    index = playlist.items.size() - 1;
    return {};
  });
  if (!saved) return fail(saved.error());
  return AddedRequest{std::move(*saved), index};
}

}  // namespace

DResult<nlohmann::json> add_song_request_item(StoreState& store, SongRequestsState& songs,
                                              const SongRequestInput& request) {
  auto added = add_request(store, songs, request);
  if (!added) return fail(added.error());
  return to_json(added->saved->items.at(added->index));
}

DResult<bool> process_song_request_comment(StoreState& store, SongRequestsState& songs, const nlohmann::json& entry) {
  // The entry's own members are checked first, so other feed events cost no settings read. A
  // "testTarget" member excludes an entry whatever its value.
  if (json_text_member(entry, "eventType") != "message" || entry.contains("testTarget")) return false;
  auto settings = song_request_settings(store, songs);
  if (!settings) return fail(settings.error());
  if (!song_request_setting_on(*settings, "enabled")) return false;

  const std::string message = json_text_member(entry, "message").value_or("");
  const std::string username = json_text_member(entry, "username").value_or("");
  // A comment with an extracted title ends in this branch: a failure such as a full playlist is
  // answered as an error, and the AI queue is not tried. The artist is left empty, so the matching
  // key comes from the title alone.
  if (auto title = extract_song_request_title(message, song_request_prefixes(*settings))) {
    SongRequestInput request{*title,
                             "",
                             username,
                             json_text_member(entry, "displayName").value_or(username),
                             json_text_member(entry, "avatar").value_or(""),
                             "prefix",
                             "waiting",
                             std::nullopt,
                             message};
    if (auto added = add_request(store, songs, request); !added) return fail(added.error());
    return true;
  }
  if (!song_request_setting_on(*settings, "smartAiEnabled") || song_request_ai_key(*settings).empty() ||
      !song_request_ai_candidate_allowed(message))
    return false;
  add_song_request_ai_entry(songs, entry);
  return true;
}

}  // namespace velmo
