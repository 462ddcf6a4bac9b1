#pragma once
// Joins the song-request service to the program: its local API routes
// ("/api/song-requests", "/settings", "/test") and the live feed's hand-off
// of every new entry to the comment parser.
#include <memory>

#include "platform/app.h"
#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

// The routes work on `store` and `songs`, given to them here.
void install_song_request_service(platform::App& app, const std::shared_ptr<StoreState>& store,
                                  const std::shared_ptr<SongRequestsState>& songs);

}  // namespace velmo
