#pragma once
// The one seam between the live client and the live session: a live event
// of the client becomes the event the handling reads (live_road_event.h).
#include <cstdint>
#include <optional>

#include "harbex_live/src/decode/events.h"
#include "live/feed_records.h"
#include "live/live_road_event.h"
#include "platform/app.h"

namespace velmo {

// The fields of the service's user record that a viewer object reads.
FeedUser feed_user(harbex_live::schema::UserIdentity&& user);

// Takes the event apart (it is handed over): state events, viewer counts,
// joins and the feed kinds keep what the handling reads; every other kind
// becomes Ignored.
road::LiveRoadEvent map_tiktok_event(harbex_live::TikTokLiveEvent&& event);

// Handles one live event of the live session task of `generation`, with the
// gift increment for gift events.
void handle_tiktok_event(platform::App& app, harbex_live::TikTokLiveEvent&& event, std::uint64_t generation,
                         std::optional<std::int32_t> gift_increment);

}  // namespace velmo
