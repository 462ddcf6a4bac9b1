#pragma once
// Joins the song-request service to the program: its local API routes
// ("/api/song-requests", "/settings", "/test") and the live feed's hand-off
// of every new entry to the comment parser.
#include "platform/app.h"

namespace velmo {

void install_song_request_service(platform::App& app);

}  // namespace velmo
