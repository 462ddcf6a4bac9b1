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
DResult<LoadedStore> load_under_lock(StoreState& state, const std::optional<KeptSongRequestStore>& kept) {
  auto sealed = kv_read_sealed(state, kSongRequestNamespace, kSongRequestStoreKey,
                               kept ? std::span<const std::uint8_t>(kept->sealed) : std::span<const std::uint8_t>());
  if (!sealed) return fail(sealed.error());
  if (sealed->kind == SealedRead::Kind::NoRow) return read_document(std::nullopt);
  if (sealed->kind == SealedRead::Kind::Known) return LoadedStore{*kept->store, std::nullopt};
  auto value = decrypt_json(state.cipher, sealed->bytes);
  if (!value) return fail(value.error());
  return read_document(std::move(*value));
}

// The stored texts of a playlist: one per item, and one per requester of each item.
struct StoreTexts {
  std::vector<std::string> items;
  std::vector<std::vector<std::string>> requesters;
};

// The stored text of an item put together from its requesters' texts: the
// item written with an empty list, the texts spliced into it. Keys are
// written sorted and every quote inside a text is escaped, so the list's
// member occurs exactly once.
DResult<std::string> item_text(const SongRequestItem& item, const std::vector<std::string>& requester_texts) {
  auto shell = stored_json_text(to_json_without_requesters(item));
  if (!shell) return fail(shell.error());
  constexpr std::string_view kEmptyList = R"("requesters":[])";
  const std::size_t at = shell->find(kEmptyList);
  if (at == std::string::npos) return stored_json_text(to_json(item));
  const std::size_t inside = at + kEmptyList.size() - 1;  // before the closing bracket
  std::size_t size = shell->size();
  for (const auto& t : requester_texts) size += t.size() + 1;
  std::string out;
  out.reserve(size);
  out.append(*shell, 0, inside);
  for (std::size_t i = 0; i < requester_texts.size(); ++i) {
    if (i > 0) out += ',';
    out += requester_texts[i];
  }
  out.append(*shell, inside);
  return out;
}

// The stored texts of every item: the kept texts of an item that is
// unchanged since it was stored; for a changed one, the kept texts of its
// requesters that are unchanged at their place and fresh ones for the
// others. Takes the kept texts.
DResult<StoreTexts> item_texts(const SongRequestStore& store, std::optional<KeptSongRequestStore>& kept) {
  StoreTexts texts;
  texts.items.reserve(store.items.size());
  texts.requesters.reserve(store.items.size());
  const auto kept_items = kept ? kept->item_texts.size() : 0;
  for (std::size_t i = 0; i < store.items.size(); ++i) {
    const auto& item = store.items[i];
    const SongRequestItem* before = i < kept_items ? &kept->store->items[i] : nullptr;
    if (before && *before == item) {
      texts.items.push_back(std::move(kept->item_texts[i]));
      texts.requesters.push_back(std::move(kept->requester_texts[i]));
      continue;
    }
    std::vector<std::string> requesters;
    requesters.reserve(item.requesters.size());
    for (std::size_t j = 0; j < item.requesters.size(); ++j) {
      if (before && j < before->requesters.size() && before->requesters[j] == item.requesters[j]) {
        requesters.push_back(std::move(kept->requester_texts[i][j]));
        continue;
      }
      auto text = stored_json_text(to_json(item.requesters[j]));
      if (!text) return fail(text.error());
      requesters.push_back(std::move(*text));
    }
    auto text = item_text(item, requesters);
    if (!text) return fail(text.error());
    texts.items.push_back(std::move(*text));
    texts.requesters.push_back(std::move(requesters));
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
DResult<std::shared_ptr<const SongRequestStore>> save_under_lock(StoreState& state,
                                                                 std::optional<KeptSongRequestStore>& kept,
                                                                 SongRequestStore store) {
  store.updated_at = now_ms();
  auto texts = item_texts(store, kept);
  if (!texts) {
    kept.reset();
    return fail(texts.error());
  }
  auto sealed = kv_set_text(state, kSongRequestNamespace, kSongRequestStoreKey, document_text(store, texts->items));
  if (!sealed) {
    kept.reset();
    return fail(sealed.error());
  }
  kept = KeptSongRequestStore{std::move(*sealed), std::make_shared<const SongRequestStore>(std::move(store)),
                              std::move(texts->items), std::move(texts->requesters)};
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
  auto lock = songs.kept_playlist.lock(kSongRequestPlaylistLockFailed);
  if (!lock) return fail(lock.error());
  auto& kept = **lock;
  auto loaded = load_under_lock(state, kept);
  if (!loaded) return fail(loaded.error());
  if (auto r = change(loaded->store); !r) return fail(r.error());
  if (loaded->unreadable) {
    if (auto r = keep_unreadable(state, *loaded->unreadable); !r) return fail(r.error());
  }
  return save_under_lock(state, kept, std::move(loaded->store));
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
