#pragma once
// Turning viewers' comments into playlist entries: the parser offered every
// live feed entry, and the one operation that puts a request into the
// playlist, merging it into an open entry for the same song or appending a
// new one within the playlist limit.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

// One request as its caller hands it over.
struct SongRequestInput {
  std::string title;
  std::string artist;
  std::string username;
  std::string display_name;
  std::string profile_image_url;
  std::string source;  // "prefix", "ai", "manual"...
  std::string status;  // "waiting" or "candidate"
  std::optional<double> confidence;
  std::string original_comment;
};

// The new or merged entry as a JSON value. Fails with "Judul lagu wajib
// diisi." for a blank title, and with the limit text when a new open entry
// would pass the playlist cap.
DResult<nlohmann::json> add_song_request_item(StoreState& store, SongRequestsState& songs,
                                              const SongRequestInput& request);

// Looks at one feed entry: a chat comment with a request prefix becomes a
// "waiting" entry; an unprefixed one may join the AI queue when the
// classifier is on. True when the comment was taken either way.
DResult<bool> process_song_request_comment(StoreState& store, SongRequestsState& songs, const nlohmann::json& entry);

}  // namespace velmo
