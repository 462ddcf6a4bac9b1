/*
 * Makes one test feed entry from an overlay target and loose JSON options. The event type is
 * settled first, since it decides the entry's text and actions; a fixed test viewer supplies the
 * rest. Under the live state lock the entry gets its sequence number and goes into the feed
 * buffer, and for some targets a join follows into the join buffer. The lock is then released and
 * the entry is written to the store under the same number and session key.
 */
#include "live/tiktok_test_events.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game_dock/dock_feed_store.h"
#include "live/feed_delivery.h"
#include "live/feed_numbers.h"
#include "live/feed_records.h"
#include "live/gift_catalog.h"
#include "live/live_state.h"
#include "store/json_members.h"
#include "store/registered_state.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 7> kChosenEventTypes = {"message", "gift",   "like",    "follow",
                                                               "share",   "absent", "superFan"};

// A type named in the options wins over the target if it matches the list exactly after trimming,
// letter case included; other values are ignored and the target decides, with "message" as the
// last resort.
std::string event_type_for(const std::string& target, const json& options) {
  std::string chosen = trim(json_text_member(options, "eventType").value_or(""));
  for (auto type : kChosenEventTypes)
    if (chosen == type) return chosen;
  if (target == "gift-alert" || target == "game-interactive" || target == "gifter-stage-highlight") return "gift";
  // "viewer_join" is not in the list above, so it gets past the loop and matters for this target
  // alone: the entry becomes a plain message beside the join that the target also makes.
  if (target == "gift-stage-interactive") return chosen == "viewer_join" ? "message" : "gift";
  if (target == "like-alert" || target == "like-scatter") return "like";
  if (target == "follow-alert") return "follow";
  if (target == "share-test") return "share";
  if (target == "absen-heart-me") return "absent";
  if (target == "superfan-overlay") return "superFan";
  return "message";
}

// Decided by the target alone, so a join is made whatever event type the options chose.
bool target_makes_join(const std::string& target) {
  return target == "gifter-stage-highlight" || target == "gift-stage-interactive" || target == "viewer-counter" ||
         target == "join-info";
}

// The entry's text and its actions for the event type.
std::pair<std::string, json> message_and_actions(const std::string& event_type, const std::string& target,
                                                 const json& options) {
  json actions = empty_tiktok_actions();
  if (event_type == "gift") {
    std::string name = trim(json_text_member(options, "giftName").value_or(""));
    if (name.empty()) name = "Gift";
    const std::int64_t count = json_member_i64(options, "giftCount").value_or(0);
    actions["giftName"] = name;
    // A missing, zero or negative count becomes 1, so a gift entry stands for at least one gift.
    actions["giftCount"] = count >= 1 ? count : 1;
    actions["giftId"] = trim(json_text_member(options, "giftId").value_or(""));
    actions["giftImageUrl"] = trim(json_text_member(options, "giftImageUrl").value_or(""));
    // The name takes part as well as the given number, and a missing number is passed as 0.
    actions["diamondCount"] = resolve_gift_diamond_count(name, json_member_i64(options, "diamondCount").value_or(0));
    if (is_heart_me_gift(name)) actions["absent"] = true;
    return {"mengirim " + name, std::move(actions)};
  }
  if (event_type == "like") {
    // The 120 is used just when no number can be read; unlike the gift count, a given number has
    // no lower bound here.
    actions["likeCount"] = json_member_i64(options, "likeCount").value_or(120);
    return {"menyukai live", std::move(actions)};
  }
  if (event_type == "follow") {
    actions["followed"] = true;
    return {"mulai mengikuti live", std::move(actions)};
  }
  if (event_type == "share") {
    actions["shared"] = true;
    return {"membagikan live", std::move(actions)};
  }
  if (event_type == "absent") {
    actions["absent"] = true;
    return {"Hadir di live", std::move(actions)};
  }
  if (event_type == "superFan") return {"bergabung sebagai Superfan", std::move(actions)};
  // The target alone would have given "absent", so this is reached when the options asked for
  // "message" on that target; the entry still counts as an attendance.
  if (target == "absen-heart-me") actions["absent"] = true;
  return {"Halo dari desktop-native test", std::move(actions)};
}

json test_viewer(const std::string& target, std::int64_t now) {
  json viewer = json::object();
  viewer["id"] = target + "-" + std::to_string(now);
  // The remainder runs from 0 to 998, so a time ending in a full multiple of 999 gives "velmo_0".
  // Names repeat over time, while the id above carries the whole timestamp.
  viewer["username"] = "velmo_" + std::to_string(now % 999);
  viewer["displayName"] = "VELMO Test";
  viewer["avatar"] = "/velmo-logo.png";
  viewer["badgeLevelUser"] = 8;
  viewer["badgeImageUrl"] = "";
  viewer["time"] = utc_time_of_day(now);
  viewer["receivedAt"] = now;
  return viewer;
}

}  // namespace

DResult<json> push_tiktok_test_event(StoreState& store, LiveState& live_state, Clock& clock,
                                     const std::string& given_target, const std::optional<json>& given_options) {
  // What to make, and the test viewer.
  const std::string target = trim(given_target).empty() ? std::string("chat-box") : given_target;
  // Options that are absent or not an object count as empty, so the member reads below find
  // nothing and the defaults apply.
  const json options = given_options && given_options->is_object() ? *given_options : json::object();
  const std::string event_type = event_type_for(target, options);
  auto [message, actions] = message_and_actions(event_type, target, options);
  const std::int64_t now = now_ms(clock);
  const json viewer = test_viewer(target, now);
  const bool makes_join = target_makes_join(target);

  // The dock session to continue, read with no lock of the live state held.
  const DockSessionHint hint = read_dock_session_hint(store, now_ms(clock));

  // Numbered and buffered under the lock.
  json entry = viewer;
  // These copies are taken under the lock and used after it, so the store writes neither hold up
  // the live session nor see numbers that changed meanwhile.
  std::string session_key;
  std::int64_t message_seq = 0;
  std::int64_t join_seq = 0;
  {
    auto live = live_state.tiktok.lock(kTikTokLockFailed);
    if (!live) return std::unexpected(live.error());
    auto& s = **live;
    // Comes before the session key is copied below, so that the entry is stored under the key in
    // force after this step.
    adopt_dock_session_if_blank(s, hint);
    message_seq = ++s.message_seq;
    s.last_message_at = now;
    s.message_count = s.message_seq;
    entry["seq"] = message_seq;
    entry["eventType"] = event_type;
    entry["testTarget"] = target;
    entry["manualHighlight"] = target == "chat-highlight";
    entry["message"] = message;
    entry["actions"] = std::move(actions);
    // The buffer gets a copy because the same entry is stored after the lock is released. It is
    // complete by now, sequence number included.
    push_bounded(s.messages, entry, kFeedBufferLimit);
    if (makes_join) {
      json join = viewer;
      join["seq"] = ++s.join_seq;
      join["testTarget"] = target;
      join["message"] = "bergabung ke live";
      push_bounded(s.joins, std::move(join), kJoinBufferLimit);
      s.join_count = s.join_seq;
      // The join number doubles as the viewer count, so the third join shows 3 viewers. The total
      // only rises: with a total of 10 it stays 10.
      s.viewer_count = s.join_seq;
      s.total_viewer_count = std::max(s.total_viewer_count, s.join_seq);
    }
    s.updated_at = now;
    session_key = s.live_session_key;
    // Read even when no join was made, so the answer then reports the latest earlier join number.
    join_seq = s.join_seq;
  }

  // Stored for the dock. The entry stays in memory either way, but a test
  // that was not stored is not answered as a success.
  (void)write_active_dock_session_id(store, session_key, "");
  if (auto stored = persist_dock_live_event(store, session_key, message_seq, event_type, entry); !stored)
    return std::unexpected(stored.error());

  json answer = json::object();
  answer["ok"] = true;
  answer["target"] = target;
  answer["eventType"] = event_type;
  answer["events"] = 1;
  answer["latestSeq"] = message_seq;
  answer["latestJoinSeq"] = join_seq;
  return answer;
}

DResult<json> push_tiktok_test_event(platform::App& app, const std::string& target,
                                     const std::optional<json>& options) {
  auto store = require_state<StoreState>(app);
  if (!store) return std::unexpected(store.error());
  auto live_state = require_state<LiveState>(app);
  if (!live_state) return std::unexpected(live_state.error());
  return push_tiktok_test_event(**store, **live_state, app.clock(), target, options);
}

}  // namespace velmo
