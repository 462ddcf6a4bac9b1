/*
 * Runs a made-up request through the live comment parser, finds the playlist entry it made, and
 * hands that entry's removal to a background thread. The steps depend on their order: the entry's
 * id is known only after the playlist is loaded again, and the removal needs that id. The answer
 * is built last, from the playlist as it then stands.
 */
#include "song_requests/song_request_test_trigger.h"

#include <algorithm>
#include <string>

#include "song_requests/playlist_actions.h"
#include "song_requests/playlist_store.h"
#include "song_requests/song_request_parser.h"
#include "song_requests/song_request_settings.h"
#include "song_requests/song_request_threads.h"

namespace velmo {
namespace {

using nlohmann::json;

json remove_action(const std::string& id) { return json{{"action", "remove"}, {"id", id}}; }

}  // namespace

DResult<json> test_song_request_parser(platform::App& app, const std::shared_ptr<StoreState>& store,
                                       const std::shared_ptr<SongRequestsState>& songs) {
  Clock& clock = app.clock();
  auto settings = song_request_settings(*store, *songs);
  if (!settings) return fail(settings.error());
  if (!song_request_setting_on(*settings, "enabled"))
    return fail("Aktifkan Playlist Request sebelum memakai Test Trigger.");

  const std::int64_t now = now_ms(clock);
  // The time in the text marks this run: the search below compares whole comments, so entries left
  // by earlier runs do not match. At 1000 ms the comment is "req VELMO Test 1000".
  const std::string comment = "req VELMO Test " + std::to_string(now);
  const json entry{{"seq", now},
                   {"eventType", "message"},
                   {"message", comment},
                   {"username", "velmo_test_" + std::to_string(now)},
                   {"displayName", "VELMO Test"},
                   {"receivedAt", now}};
  auto taken = process_song_request_comment(*store, *songs, entry);
  if (!taken) return fail(taken.error());
  if (!*taken) return fail("Parser tidak mengenali contoh komentar request.");

  auto playlist = load_song_request_store(*store);
  if (!playlist) return fail(playlist.error());
  const auto item = std::find_if(playlist->items.begin(), playlist->items.end(),
                                 [&](const SongRequestItem& i) { return i.original_comment == comment; });
  if (item == playlist->items.end()) return fail("Item Test Trigger tidak ditemukan.");
  // Copied out, because the thread outlives the loaded playlist that `item` points into.
  const std::string id = item->id;

  // The thread holds `store` and `songs` by shared ownership, but the clock only by reference, so
  // the clock must outlive it. A wait that is cut short skips the removal.
  auto removal = start_song_request_thread(app, [store, songs, &clock, id](const std::stop_token& stop) {
    if (clock.sleep_for(kSongRequestTestLifetime, stop))
      (void)mutate_song_request_store(*store, *songs, remove_action(id));
  });
  if (!removal) {
    // Without a thread to remove it later, the test entry goes at once.
    (void)mutate_song_request_store(*store, *songs, remove_action(id));
    return fail(removal.error());
  }

  auto value = song_request_store_value(*store);
  if (!value) return fail(value.error());
  return json{{"expiresInMs", kSongRequestTestLifetime.count()},
              {"ok", true},
              {"state", std::move(*value)},
              {"testItemId", id}};
}

}  // namespace velmo
