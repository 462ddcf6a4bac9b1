#pragma once
// The settings page's test trigger: a made-up viewer comment goes through
// the live parser, and the entry it made is removed again 8 seconds later.
#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::chrono::milliseconds kSongRequestTestLifetime{8000};

// {"expiresInMs": 8000, "ok": true, "state": playlist, "testItemId": id}, or
// "Aktifkan Playlist Request sebelum memakai Test Trigger.", "Parser tidak
// mengenali contoh komentar request.", "Item Test Trigger tidak ditemukan."
// or a failure of the parser or the store. The removal thread sleeps on
// `clock`, which must outlive it.
DResult<nlohmann::json> test_song_request_parser(const std::shared_ptr<StoreState>& store,
                                                 const std::shared_ptr<SongRequestsState>& songs, Clock& clock);

}  // namespace velmo
