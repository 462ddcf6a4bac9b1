#pragma once
// The song-request playlist as it is stored: load, the one way to change it
// (a load-change-save under the playlist lock), clear, and its JSON value.
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "song_requests/song_request_records.h"
#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kSongRequestNamespace = "song_requests";
inline constexpr const char* kSongRequestStoreKey = "state";
// Where an unreadable playlist document is kept before it is replaced.
inline constexpr const char* kSongRequestUnreadableKey = "state.unreadable";

// {"seq": 0, "items": [], "updatedAt": now}.
SongRequestStore new_song_request_store();

// The stored playlist; a new store when nothing is stored or the stored
// document cannot be read as a playlist. Store failures are answered.
DResult<SongRequestStore> load_song_request_store(StoreState& store);

// Loads the playlist, lets `change` work on it and saves it (stamping
// "updatedAt"), all under the playlist lock; answers the playlist as it was
// saved. A failing `change` saves nothing and is answered, and so is a lock
// an earlier holder left broken. Before a stored
// document that could not be read is replaced, it is copied to
// "state.unreadable" and a line is logged.
//
// The playlist last saved here is kept (`SongRequestsState::kept_playlist`)
// and stands in for the stored one while the row holds the very bytes that
// were saved; a row written by anyone else is read again.
DResult<std::shared_ptr<const SongRequestStore>> change_song_request_store(
    StoreState& store, SongRequestsState& songs, const std::function<DResult<void>(SongRequestStore&)>& change);

// Replaces the playlist with a new empty store and answers it.
DResult<nlohmann::json> clear_song_request_store(StoreState& store, SongRequestsState& songs);

// The stored playlist as a JSON value.
DResult<nlohmann::json> song_request_store_value(StoreState& store);

}  // namespace velmo
