#pragma once
// The streamer's actions on one playlist entry: start, complete, skip,
// reject, confirm (with a corrected title), remove, move up and move down.
#include <nlohmann/json.hpp>

#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

// Applies {"action", "id"} (and "title", "artist" for "confirm") and answers
// the saved playlist. Fails with "Request lagu tidak ditemukan.", "Aksi
// request lagu tidak valid." or "Judul lagu wajib diisi."; nothing is saved
// then.
DResult<nlohmann::json> mutate_song_request_store(StoreState& store, SongRequestsState& songs,
                                                  const nlohmann::json& body);

}  // namespace velmo
