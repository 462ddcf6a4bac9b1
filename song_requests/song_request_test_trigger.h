#pragma once
// The settings page's test trigger: a made-up viewer comment goes through
// the live parser, and the entry it made is removed again 8 seconds later.
#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::chrono::milliseconds kSongRequestTestLifetime{8000};

// {"expiresInMs": 8000, "ok": true, "state": playlist, "testItemId": id}, or
// "Aktifkan Playlist Request sebelum memakai Test Trigger.", "Parser tidak
// mengenali contoh komentar request.", "Item Test Trigger tidak ditemukan."
// or a failure of the parser or the store. The removal waits on the
// application's clock on a thread the song requests' threads record owns;
// stopped before its time (the program's end), it leaves the entry.
DResult<nlohmann::json> test_song_request_parser(platform::App& app, const std::shared_ptr<StoreState>& store,
                                                 const std::shared_ptr<SongRequestsState>& songs);

}  // namespace velmo
