/*
 * Applies one action, named in a JSON body, to the playlist entry with the given id and answers
 * the saved store as JSON. The change runs inside a callback given to change_song_request_store,
 * and an error from there becomes the caller's error. The entry is tracked by its position,
 * because a move swaps elements and a removal erases one.
 */
#include "song_requests/playlist_actions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "song_requests/playlist_store.h"
#include "song_requests/song_request_text.h"
#include "store/json_members.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// A title or artist missing from the body keeps the entry's own, while an empty artist clears it.
// The title is checked before anything is assigned, so a refused confirmation leaves the entry as
// it was.
DResult<void> confirm(SongRequestItem& item, const json& body) {
  const std::string title =
      cut_chars(trim(json_text_member(body, "title").value_or(item.title)), kSongRequestTitleChars);
  const std::string artist =
      cut_chars(trim(json_text_member(body, "artist").value_or(item.artist)), kSongRequestTitleChars);
  if (title.empty()) return fail("Judul lagu wajib diisi.");
  item.title = title;
  item.artist = artist;
  // Built from title and artist together, so it has to be renewed whenever either changes.
  item.normalized_title = normalize_song_request_title(title + " " + artist);
  item.status = "waiting";
  return {};
}

// Swaps a waiting entry with its nearest waiting neighbour before (step -1)
// or after (step 1); answers the entry's new position.
std::size_t move_waiting(std::vector<SongRequestItem>& items, std::size_t at, int step) {
  if (items[at].status != "waiting") return at;
  std::vector<std::size_t> waiting;
  // With statuses waiting, active, waiting, moving position 2 up gives waiting = {0, 2} and pos 1,
  // so positions 0 and 2 swap and the active entry stays at 1.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].status == "waiting") waiting.push_back(i);
  const auto pos = static_cast<std::size_t>(std::find(waiting.begin(), waiting.end(), at) - waiting.begin());
  // A move past either end is no error; the entry stays put and still gets a new update time.
  if ((step < 0 && pos == 0) || (step > 0 && pos + 1 == waiting.size())) return at;
  const std::size_t other = step < 0 ? waiting[pos - 1] : waiting[pos + 1];
  std::swap(items[at], items[other]);
  return other;
}

DResult<void> apply_action(std::vector<SongRequestItem>& items, std::size_t at, const std::string& action,
                           const json& body) {
  auto& item = items[at];
  if (action == "start") {
    // Returning other active entries to waiting first leaves the started one as the only active
    // entry. Their update times don't change.
    for (auto& other : items)
      if (other.status == "active") other.status = "waiting";
    item.status = "active";
  } else if (action == "complete") {
    item.status = "completed";
  } else if (action == "skip" || action == "reject") {
    item.status = "skipped";
  } else if (action == "confirm") {
    if (auto r = confirm(item, body); !r) return r;
  } else if (action == "remove") {
    // The erase invalidates item, and at now means the following entry or the end, so this branch
    // returns before the time is set.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    return {};
  } else if (action == "moveUp" || action == "moveDown") {
    // The new position is kept so that the update time below lands on the moved entry; item now
    // refers to the neighbour it swapped with.
    at = move_waiting(items, at, action == "moveUp" ? -1 : 1);
  } else {
    return fail("Aksi request lagu tidak valid.");
  }
  items[at].updated_at = now_ms();
  return {};
}

}  // namespace

DResult<json> mutate_song_request_store(StoreState& store, SongRequestsState& songs, const json& body) {
  const std::string action = json_text_member(body, "action").value_or("");
  const std::string id = json_text_member(body, "id").value_or("");
  // Inside the callback, store is the playlist and hides the StoreState parameter of the same
  // name. The id is looked up before the action is examined, so an unknown id is reported even
  // when the action is invalid too.
  auto saved = change_song_request_store(store, songs, [&](SongRequestStore& store) -> DResult<void> {
    const auto found = std::find_if(store.items.begin(), store.items.end(),
                                    [&](const SongRequestItem& item) { return item.id == id; });
    if (found == store.items.end()) return fail("Request lagu tidak ditemukan.");
    const auto at = static_cast<std::size_t>(found - store.items.begin());
    return apply_action(store.items, at, action, body);
  });
  if (!saved) return fail(saved.error());
  return to_json(**saved);
}

}  // namespace velmo
