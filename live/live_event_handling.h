#pragma once
// One live event of the live session task becomes a change of the connection
// state, a join entry, or a feed entry with its Indonesian text.
#include <cstdint>
#include <optional>

#include "live/live_road_event.h"
#include "platform/app.h"

namespace velmo {

inline constexpr const char* kJoinMessage = "bergabung ke live";
inline constexpr const char* kLiveEndedText = "Live TikTok sudah berakhir.";

// Handles one event of the live session task of `generation`. State changes,
// joins and feed entries are made only while that generation is current (and
// the live session active, for joins, entries and viewer counts). The gift
// increment is given for gift events only: how many new gifts the message
// adds. Reports nothing; whatever it cannot do, it skips.
void handle_live_road_event(platform::App& app, road::LiveRoadEvent event, std::uint64_t generation,
                            std::optional<std::int32_t> gift_increment);

}  // namespace velmo
