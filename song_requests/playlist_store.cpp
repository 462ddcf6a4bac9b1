#include "song_requests/playlist_store.h"

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "store/kv_store.h"

namespace velmo {
namespace {

struct LoadedStore {
  SongRequestStore store;
  std::optional<nlohmann::json> unreadable;  // the stored document, when it could not be read
};

LoadedStore read_document(std::optional<nlohmann::json> stored) {
  if (!stored) return LoadedStore{new_song_request_store(), std::nullopt};
  if (auto store = read_song_request_store(*stored)) return LoadedStore{std::move(*store), std::nullopt};
  return LoadedStore{new_song_request_store(), std::move(stored)};
}

// The stored playlist, taken from the kept one while the row still holds the
// bytes that were kept. Called under the playlist lock.
DResult<LoadedStore> load_under_lock(StoreState& state, SongRequestsState& songs) {
  auto sealed = kv_get_sealed(state, kSongRequestNamespace, kSongRequestStoreKey);
  if (!sealed) return fail(sealed.error());
  if (!*sealed) return read_document(std::nullopt);
  const auto& kept = songs.kept_playlist;
  if (kept && kept->sealed == **sealed) return LoadedStore{*kept->store, std::nullopt};
  auto value = decrypt_json(state.cipher, **sealed);
  if (!value) return fail(value.error());
  return read_document(std::move(*value));
}

// The stored text of every item: the kept text of an item that is unchanged
// since it was stored, a fresh one for the others. Takes the kept texts.
DResult<std::vector<std::string>> item_texts(const SongRequestStore& store, std::optional<KeptSongRequestStore>& kept) {
  std::vector<std::string> texts;
  texts.reserve(store.items.size());
  for (std::size_t i = 0; i < store.items.size(); ++i) {
    if (kept && i < kept->item_texts.size() && kept->store->items[i] == store.items[i]) {
      texts.push_back(std::move(kept->item_texts[i]));
      continue;
    }
    auto text = stored_json_text(to_json(store.items[i]));
    if (!text) return fail(text.error());
    texts.push_back(std::move(*text));
  }
  return texts;
}

// The document text of `to_json(store)` put together from its item texts
// (members in the order the JSON value writes them).
std::string document_text(const SongRequestStore& store, const std::vector<std::string>& texts) {
  std::size_t size = 64;
  for (const auto& t : texts) size += t.size() + 1;
  std::string out;
  out.reserve(size);
  out += R"({"items":[)";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    out += texts[i];
  }
  out += R"(],"seq":)" + std::to_string(store.seq) + R"(,"updatedAt":)" + std::to_string(store.updated_at) + "}";
  return out;
}

// Stamps and stores the playlist and keeps it as stored; a failed save
// forgets the kept playlist. Called under the playlist lock.
DResult<std::shared_ptr<const SongRequestStore>> save_under_lock(StoreState& state, SongRequestsState& songs,
                                                                 SongRequestStore store) {
  auto& kept = songs.kept_playlist;
  store.updated_at = now_ms();
  auto texts = item_texts(store, kept);
  if (!texts) {
    kept.reset();
    return fail(texts.error());
  }
  auto sealed = kv_set_text(state, kSongRequestNamespace, kSongRequestStoreKey, document_text(store, *texts));
  if (!sealed) {
    kept.reset();
    return fail(sealed.error());
  }
  kept = KeptSongRequestStore{std::move(*sealed), std::make_shared<const SongRequestStore>(std::move(store)),
                              std::move(*texts)};
  return kept->store;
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
  auto stored = kv_get(state, kSongRequestNamespace, kSongRequestStoreKey);
  if (!stored) return fail(stored.error());
  return read_document(std::move(*stored)).store;
}

DResult<std::shared_ptr<const SongRequestStore>> change_song_request_store(
    StoreState& state, SongRequestsState& songs, const std::function<DResult<void>(SongRequestStore&)>& change) {
  std::lock_guard lock(songs.playlist_lock);
  auto loaded = load_under_lock(state, songs);
  if (!loaded) return fail(loaded.error());
  if (auto r = change(loaded->store); !r) return fail(r.error());
  if (loaded->unreadable) {
    if (auto r = keep_unreadable(state, *loaded->unreadable); !r) return fail(r.error());
  }
  return save_under_lock(state, songs, std::move(loaded->store));
}

DResult<nlohmann::json> clear_song_request_store(StoreState& state, SongRequestsState& songs) {
  auto saved = change_song_request_store(state, songs, [](SongRequestStore& store) -> DResult<void> {
    store = new_song_request_store();
    return {};
  });
  if (!saved) return fail(saved.error());
  return to_json(**saved);
}

DResult<nlohmann::json> song_request_store_value(StoreState& state) {
  auto store = load_song_request_store(state);
  if (!store) return fail(store.error());
  return to_json(*store);
}

}  // namespace velmo
