#pragma once
// Where a numbered live feed entry is offered to the song-request parser.
// The song-request service registers its parser with the application
// (app.manage) when it starts; until then the offer does nothing.
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/app.h"

namespace velmo {

struct SongRequestHandOff {
  // Looks at a feed entry and may turn its comment into a song request; its
  // result and failures are of no concern to the feed.
  std::function<void(platform::App&, const nlohmann::json& entry)> process_comment;
};

inline void offer_to_song_requests(platform::App& app, const nlohmann::json& entry) {
  if (auto hand_off = app.state<SongRequestHandOff>(); hand_off && hand_off->process_comment)
    hand_off->process_comment(app, entry);
}

}  // namespace velmo
