#include "song_requests/playlist_store.h"

#include <iostream>
#include <optional>

#include "platform/clock.h"
#include "store/kv_store.h"

namespace velmo {
namespace {

struct LoadedStore {
  SongRequestStore store;
  std::optional<nlohmann::json> unreadable;  // the stored document, when it could not be read
};

DResult<LoadedStore> load_store(StoreState& state) {
  auto stored = kv_get(state, kSongRequestNamespace, kSongRequestStoreKey);
  if (!stored) return fail(stored.error());
  if (!*stored) return LoadedStore{new_song_request_store(), std::nullopt};
  if (auto store = read_song_request_store(**stored)) return LoadedStore{std::move(*store), std::nullopt};
  return LoadedStore{new_song_request_store(), std::move(**stored)};
}

DResult<void> save_store(StoreState& state, SongRequestStore& store) {
  store.updated_at = now_ms();
  return kv_set(state, kSongRequestNamespace, kSongRequestStoreKey, to_json(store));
}

// Keeps a document that is about to be replaced because it could not be read.
DResult<void> keep_unreadable(StoreState& state, const nlohmann::json& document) {
  if (auto r = kv_set(state, kSongRequestNamespace, kSongRequestUnreadableKey, document); !r) return r;
  std::cerr << "Playlist Request tersimpan tidak terbaca; disalin ke song_requests/state.unreadable sebelum diganti."
            << std::endl;
  return {};
}

}  // namespace

SongRequestStore new_song_request_store() { return SongRequestStore{0, {}, now_ms()}; }

DResult<SongRequestStore> load_song_request_store(StoreState& state) {
  auto loaded = load_store(state);
  if (!loaded) return fail(loaded.error());
  return std::move(loaded->store);
}

DResult<ChangedSongRequestStore> change_song_request_store(
    StoreState& state, SongRequestsState& songs,
    const std::function<DResult<nlohmann::json>(SongRequestStore&)>& change) {
  std::lock_guard lock(songs.playlist_lock);
  auto loaded = load_store(state);
  if (!loaded) return fail(loaded.error());
  auto answer = change(loaded->store);
  if (!answer) return fail(answer.error());
  if (loaded->unreadable) {
    if (auto r = keep_unreadable(state, *loaded->unreadable); !r) return fail(r.error());
  }
  if (auto r = save_store(state, loaded->store); !r) return fail(r.error());
  return ChangedSongRequestStore{std::move(*answer), std::move(loaded->store)};
}

DResult<nlohmann::json> clear_song_request_store(StoreState& state, SongRequestsState& songs) {
  auto changed = change_song_request_store(state, songs, [](SongRequestStore& store) -> DResult<nlohmann::json> {
    store = new_song_request_store();
    return nlohmann::json();
  });
  if (!changed) return fail(changed.error());
  return to_json(changed->saved);
}

DResult<nlohmann::json> song_request_store_value(StoreState& state) {
  auto store = load_song_request_store(state);
  if (!store) return fail(store.error());
  return to_json(*store);
}

}  // namespace velmo
