#pragma once
// A live event as the live session handles it: the few kinds that change
// the connection state or become feed and join entries, each with only the
// fields that the handling reads. The live client's events are mapped into
// these in one place (tiktok_event_mapping), so that everything after it can
// be driven by hand-made events.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "live/feed_records.h"

// `road`: the live events on their way from the live client to the
// session's handling (the "event road"): the kinds below and the
// `LiveRoadEvent` variant that carries one of them.
namespace velmo::road {

struct Connected {
  std::string room_id;
};
struct Reconnecting {
  std::uint32_t attempt = 0;
  std::uint32_t max_attempts = 0;
  std::uint64_t delay_secs = 0;
};
struct Disconnected {
  std::optional<std::string> reason;
};
struct LiveEnded {};
struct RoomUserSeq {
  std::int64_t viewer_count = 0;
  std::int64_t total_user = 0;
};
struct Join {
  std::optional<FeedUser> user;
};
struct Chat {
  std::optional<FeedUser> user;
  std::string comment;
};
struct GiftDetails {
  std::string gift_name;
  std::int32_t diamond_count = 0;  // diamonds per single gift, as listed
  std::optional<FeedImage> gift_image;
  std::optional<FeedImage> icon;
  std::optional<FeedImage> preview_image;
  std::optional<FeedImage> gift_label_icon;
};
struct Gift {
  std::optional<FeedUser> user;
  std::int32_t gift_id = 0;
  std::optional<GiftDetails> details;
};
struct Like {
  std::optional<FeedUser> user;
  std::int32_t like_count = 0;
};
struct Follow {
  std::optional<FeedUser> user;
};
struct Share {
  std::optional<FeedUser> user;
};
struct SubNotify {
  std::optional<FeedUser> user;  // the message's user, else its sender
  std::int32_t subscribe_type = 0;
  std::int32_t sub_month = 0;
  std::int32_t exhibition_type = 0;
  std::int32_t change_type = 0;
  std::int64_t upgrade_count = 0;
};
struct SubscriptionNotify {
  std::optional<FeedUser> user;
  std::int32_t exhibition_type = 0;
};
// Every other kind: dropped without effect.
struct Ignored {};

using LiveRoadEvent = std::variant<Connected, Reconnecting, Disconnected, LiveEnded, RoomUserSeq, Join, Chat, Gift,
                                   Like, Follow, Share, SubNotify, SubscriptionNotify, Ignored>;

}  // namespace velmo::road
