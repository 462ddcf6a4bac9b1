/*
 * Applies one live event to the shared session record or turns it into an entry for the pages.
 * handle_live_road_event picks the handler by the event's type. Connection changes, viewer counts
 * and joins go through change_state, which tests the generation and edits the record under one
 * lock, so events of a superseded session change nothing there. Chats, gifts and the other viewer
 * actions become a text plus an actions object, passed on with the generation to
 * push_tiktok_message_value.
 */
#include "live/live_event_handling.h"

#include <algorithm>
#include <string>
#include <utility>

#include "live/connect_texts.h"
#include "live/feed_delivery.h"
#include "live/gift_catalog.h"
#include "live/live_state.h"
#include "store/text.h"

namespace velmo {

namespace {

// The pointer refers into the event, which the dispatcher holds by value until the handler
// returns.
const FeedUser* user_of(const std::optional<FeedUser>& user) { return user ? &*user : nullptr; }

// Runs `change` on the record under the lock when `generation` is current
// (and, with `need_active`, the live session active).
template <class F>
void change_state(platform::App& app, std::uint64_t generation, bool need_active, F&& change) {
  auto state = app.state<LiveState>();
  if (!state) return;
  // The lock is held until this function returns, so `change` must stay short and must not lock
  // the record again.
  auto lock = state->tiktok.lock_unless_broken();
  if (!lock) return;
  auto& s = **lock;
  // Tested under the same lock as the change, so the generation cannot move on between the two.
  if (s.generation != generation || (need_active && !s.active)) return;
  change(s, now_ms(app.clock()));
}

void handle(platform::App& app, std::uint64_t gen, road::Connected& e) {
  // The active flag is not required, because this event is what sets it. An empty room id leaves
  // the stored one in place.
  change_state(app, gen, false, [&](TikTokNativeState& s, std::int64_t now) {
    if (!e.room_id.empty()) s.room_id = std::move(e.room_id);
    s.status = "connected";
    s.is_connected = true;
    s.is_connecting = false;
    s.active = true;
    s.last_error.clear();
    s.last_warning.clear();
    s.updated_at = now;
  });
}

void handle(platform::App& app, std::uint64_t gen, road::Reconnecting& e) {
  std::string warning = "Koneksi TikTok terputus, mencoba ulang " + std::to_string(e.attempt) + "/" +
                        std::to_string(e.max_attempts) + " dalam " + std::to_string(e.delay_secs) + " detik.";
  // The active flag is left as it was, so joins and viewer counts are still accepted during a
  // retry if the session was active.
  change_state(app, gen, false, [&](TikTokNativeState& s, std::int64_t now) {
    s.status = "connecting";
    s.is_connected = false;
    s.is_connecting = true;
    s.last_warning = std::move(warning);
    s.updated_at = now;
  });
}

void handle(platform::App& app, std::uint64_t gen, road::Disconnected& e) {
  std::optional<std::string> warning;
  if (e.reason) warning = explain_tiktok_connect_error(*e.reason);
  change_state(app, gen, false, [&](TikTokNativeState& s, std::int64_t now) {
    s.status = "disconnected";
    s.is_connected = false;
    s.is_connecting = false;
    // From here on, joins and viewer counts of this generation are dropped until a Connected event
    // sets the flag again.
    s.active = false;
    s.room_id.clear();
    // Without a reason the earlier warning stays, so a text left by LiveEnded survives a plain
    // disconnect after it.
    if (warning) s.last_warning = std::move(*warning);
    s.updated_at = now;
  });
}

void handle(platform::App& app, std::uint64_t gen, road::LiveEnded&) {
  change_state(app, gen, false, [&](TikTokNativeState& s, std::int64_t now) {
    s.status = "disconnected";
    s.is_connected = false;
    s.is_connecting = false;
    s.active = false;
    s.last_warning = kLiveEndedText;
    s.updated_at = now;
  });
}

void handle(platform::App& app, std::uint64_t gen, road::RoomUserSeq& e) {
  change_state(app, gen, true, [&](TikTokNativeState& s, std::int64_t now) {
    s.viewer_count = std::max<std::int64_t>(e.viewer_count, 0);
    // The current count may fall, but the total only grows: a stored 120 with a reported total of
    // 100 and 80 viewers stays 120.
    s.total_viewer_count = std::max({s.total_viewer_count, e.total_user, e.viewer_count, std::int64_t{0}});
    s.updated_at = now;
  });
}

void handle(platform::App& app, std::uint64_t gen, road::Join& e) {
  nlohmann::json entry;
  bool made = false;
  // The entry is built under the lock so that its sequence number is unique and matches its place
  // in the buffer.
  change_state(app, gen, true, [&](TikTokNativeState& s, std::int64_t now) {
    entry = tiktok_user_value(user_of(e.user), now);
    s.join_seq += 1;
    entry["seq"] = s.join_seq;
    entry["message"] = kJoinMessage;
    s.join_count = s.join_seq;
    // The joins seen serve as a lower bound: with 3 viewers stored, the fifth join raises the
    // count to 5.
    s.viewer_count = std::max(s.viewer_count, s.join_seq);
    s.total_viewer_count = std::max(s.total_viewer_count, s.join_seq);
    push_bounded(s.joins, entry, kJoinBufferLimit);
    s.updated_at = now;
    made = true;
  });
  // Emitted after the lock is released, so listeners do not run while the record is held; `made`
  // stays false when the change was refused.
  if (made) (void)app.emit_all(kFeedJoinEvent, entry);
}

void handle(platform::App& app, std::uint64_t gen, road::Chat& e) {
  push_tiktok_message_value(app, gen, "message", user_of(e.user), e.comment, empty_tiktok_actions());
}

void handle(platform::App& app, std::uint64_t gen, road::Gift& e, std::optional<std::int32_t> increment) {
  // A missing increment counts as one gift; zero or less means the message adds nothing new, and
  // no entry is made.
  const std::int32_t count = increment.value_or(1);
  if (count <= 0) return;
  std::string name = "Gift";
  std::string picture;
  std::int64_t listed = 0;
  if (e.details) {
    name = trim(e.details->gift_name);
    if (name.empty()) name = "Gift";
    // Details without a usable address give the placeholder picture, while a gift without details
    // keeps an empty one.
    picture =
        first_image_url(e.details->gift_image, e.details->icon, e.details->preview_image, e.details->gift_label_icon);
    listed = e.details->diamond_count;
  }
  auto actions = empty_tiktok_actions();
  actions["giftName"] = name;
  actions["giftCount"] = count;
  actions["giftId"] = std::to_string(e.gift_id);
  actions["giftImageUrl"] = std::move(picture);
  // This is the value of a single gift, not multiplied by giftCount. A listed 5 stays 5; a listed
  // 0 is replaced by the coin value of the name, or 1.
  actions["diamondCount"] = resolve_gift_diamond_count(name, listed);
  if (is_heart_me_gift(name)) actions["absent"] = true;
  push_tiktok_message_value(app, gen, "gift", user_of(e.user), "mengirim " + name, std::move(actions));
}

void handle(platform::App& app, std::uint64_t gen, road::Like& e) {
  auto actions = empty_tiktok_actions();
  // A like event counts as at least one like, even when it reports 0.
  actions["likeCount"] = std::max<std::int32_t>(e.like_count, 1);
  push_tiktok_message_value(app, gen, "like", user_of(e.user), "menyukai live", std::move(actions));
}

void handle(platform::App& app, std::uint64_t gen, road::Follow& e) {
  auto actions = empty_tiktok_actions();
  actions["followed"] = true;
  push_tiktok_message_value(app, gen, "follow", user_of(e.user), "mulai mengikuti live", std::move(actions));
}

void handle(platform::App& app, std::uint64_t gen, road::Share& e) {
  auto actions = empty_tiktok_actions();
  actions["shared"] = true;
  push_tiktok_message_value(app, gen, "share", user_of(e.user), "membagikan live", std::move(actions));
}

void handle(platform::App& app, std::uint64_t gen, road::SubNotify& e) {
  auto actions = empty_tiktok_actions();
  // Set here first, because fill_missing_feed_actions adds an empty "debugEvent" only where none
  // exists.
  actions["debugEvent"] = "SubNotify";
  actions["subscribeType"] = e.subscribe_type;
  actions["subMonth"] = e.sub_month;
  actions["exhibitionType"] = e.exhibition_type;
  actions["changeType"] = e.change_type;
  actions["upgradeCount"] = e.upgrade_count;
  const std::string text =
      "SubNotify: subscribeType=" + std::to_string(e.subscribe_type) + ", subMonth=" + std::to_string(e.sub_month) +
      ", exhibitionType=" + std::to_string(e.exhibition_type) + ", changeType=" + std::to_string(e.change_type);
  push_tiktok_message_value(app, gen, "subNotify", user_of(e.user), text, std::move(actions));
}

void handle(platform::App& app, std::uint64_t gen, road::SubscriptionNotify& e) {
  auto actions = empty_tiktok_actions();
  actions["debugEvent"] = "SubscriptionNotify";
  actions["exhibitionType"] = e.exhibition_type;
  push_tiktok_message_value(app, gen, "subscriptionNotify", user_of(e.user),
                            "SubscriptionNotify: exhibitionType=" + std::to_string(e.exhibition_type),
                            std::move(actions));
}

}  // namespace

void handle_live_road_event(platform::App& app, road::LiveRoadEvent event, std::uint64_t generation,
                            std::optional<std::int32_t> gift_increment) {
  // Handlers get a mutable reference to this function's own copy, so they may move strings out of
  // it. A new event kind needs its own handle overload, or this call does not compile.
  std::visit(
      [&](auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, road::Ignored>) {
          return;
        } else if constexpr (std::is_same_v<E, road::Gift>) {
          handle(app, generation, e, gift_increment);
        } else {
          handle(app, generation, e);
        }
      },
      event);
}

}  // namespace velmo
