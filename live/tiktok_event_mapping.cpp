/*
 * Translates the live client's events into the application's own event types and passes them to
 * the feed's handling. The session task enters through handle_tiktok_event, which maps the event
 * by its exact type and forwards the generation and gift increment unchanged. Texts and address
 * lists are moved, not copied, so an event is used up by the mapping and must not be read
 * afterwards.
 */
#include "live/tiktok_event_mapping.h"

#include <type_traits>
#include <utility>

#include "live/live_event_handling.h"

namespace velmo {

namespace sc = harbex_live::schema;
using Event = harbex_live::TikTokLiveEvent;

namespace {

// An absent image stays absent, while one with an empty address list still gives an image. The
// list is moved out of the source, so each image can be converted only once.
std::optional<FeedImage> feed_image(sc::Opt<sc::Image>& image) {
  if (!image) return std::nullopt;
  return FeedImage{std::move(image->url_list)};
}

std::optional<FeedUser> user_of(sc::Opt<sc::UserIdentity>& user) {
  if (!user) return std::nullopt;
  // The qualified name turns off argument-dependent lookup, so a function of the same name beside
  // the schema type cannot be picked.
  return ::velmo::feed_user(std::move(*user));
}

road::GiftDetails gift_details(sc::GiftDetails& d) {
  road::GiftDetails out;
  out.gift_name = std::move(d.gift_name);
  out.diamond_count = d.diamond_count;
  out.gift_image = feed_image(d.gift_image);
  out.icon = feed_image(d.icon);
  out.preview_image = feed_image(d.preview_image);
  out.gift_label_icon = feed_image(d.gift_label_icon);
  return out;
}

}  // namespace

// Both forms of the id are carried over as they are; no choice between them is made here.
FeedUser feed_user(sc::UserIdentity&& user) {
  FeedUser out;
  out.id_str = std::move(user.id_str);
  out.user_id = user.user_id;
  out.unique_id = std::move(user.unique_id);
  out.sec_uid = std::move(user.sec_uid);
  out.nickname = std::move(user.nickname);
  out.avatar_thumb = feed_image(user.avatar_thumb);
  out.avatar_medium = feed_image(user.avatar_medium);
  out.avatar_large = feed_image(user.avatar_large);
  out.avatar_jpg = feed_image(user.avatar_jpg);
  return out;
}

road::LiveRoadEvent map_tiktok_event(Event&& event) {
  // The branches build different types, so the lambda names the common return type. It takes the
  // alternative by plain reference to be able to move from it.
  return std::visit(
      [](auto& e) -> road::LiveRoadEvent {
        using E = std::decay_t<decltype(e)>;
        // Types are compared exactly, and one without a branch of its own ends as Ignored without
        // a compile error. A new client event therefore needs a branch here before it can reach
        // the feed.
        if constexpr (std::is_same_v<E, Event::Connected>) {
          return road::Connected{std::move(e.room_id)};
        } else if constexpr (std::is_same_v<E, Event::Reconnecting>) {
          return road::Reconnecting{e.attempt, e.max_attempts, e.delay_secs};
        } else if constexpr (std::is_same_v<E, Event::Disconnected>) {
          return road::Disconnected{std::move(e.reason)};
        } else if constexpr (std::is_same_v<E, Event::LiveEnded>) {
          return road::LiveEnded{};
        } else if constexpr (std::is_same_v<E, Event::RoomUserSeq>) {
          return road::RoomUserSeq{e.message.viewer_count, e.message.total_user};
        } else if constexpr (std::is_same_v<E, Event::Join>) {
          return road::Join{user_of(e.message.user)};
        } else if constexpr (std::is_same_v<E, Event::Chat>) {
          return road::Chat{user_of(e.message.user), std::move(e.message.comment)};
        } else if constexpr (std::is_same_v<E, Event::Gift>) {
          // Details start out absent and are filled only when the message has them, so a gift
          // without details still goes on with its user and id.
          road::Gift gift{user_of(e.message.user), e.message.gift_id, std::nullopt};
          if (e.message.gift_details) gift.details = gift_details(*e.message.gift_details);
          return gift;
        } else if constexpr (std::is_same_v<E, Event::Like>) {
          return road::Like{user_of(e.message.user), e.message.like_count};
        } else if constexpr (std::is_same_v<E, Event::Follow>) {
          return road::Follow{user_of(e.message.user)};
        } else if constexpr (std::is_same_v<E, Event::Share>) {
          return road::Share{user_of(e.message.user)};
        } else if constexpr (std::is_same_v<E, Event::SubNotify>) {
          // The sender stands in only when no user is given; with both present the sender is left
          // out, and with neither the event has no user.
          auto& m = e.message;
          return road::SubNotify{m.user ? user_of(m.user) : user_of(m.sender),
                                 m.subscribe_type,
                                 m.sub_month,
                                 m.exhibition_type,
                                 m.change_type,
                                 m.upgrade_count};
        } else if constexpr (std::is_same_v<E, Event::SubscriptionNotify>) {
          return road::SubscriptionNotify{user_of(e.message.user), e.message.exhibition_type};
        } else {
          // Member, Social and Control arrive with their join, follow, share
          // and live-ended meanings as separate events; the rest is not shown.
          return road::Ignored{};
        }
      },
      event.value);
}

// The gift increment has to be worked out before this call, as live_session does with its streak
// tracker, because the gift message is consumed here. It is empty for events that are not gifts.
void handle_tiktok_event(platform::App& app, Event&& event, std::uint64_t generation,
                         std::optional<std::int32_t> gift_increment) {
  handle_live_road_event(app, map_tiktok_event(std::move(event)), generation, gift_increment);
}

}  // namespace velmo
