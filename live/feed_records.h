#pragma once
// The records the live session hands to the pages, the dock feed store and
// the song-request parser: the viewer object, the feed entry with its actions
// and the join entry. All are JSON objects written with their keys sorted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

inline constexpr const char* kImagePlaceholder = "/img_placeholder.png";

// A picture record of the live service: web addresses in the service's order.
struct FeedImage {
  std::vector<std::string> url_list;
};

// The fields of the live service's user record that a viewer object reads.
struct FeedUser {
  std::string id_str;
  std::int64_t user_id = 0;
  std::string unique_id;  // the handle
  std::string sec_uid;
  std::string nickname;  // the shown name
  std::optional<FeedImage> avatar_thumb;
  std::optional<FeedImage> avatar_medium;
  std::optional<FeedImage> avatar_large;
  std::optional<FeedImage> avatar_jpg;
};

// The first address whose trimmed form is not empty, as stored, walking the
// records in order; "/img_placeholder.png" when none qualifies.
std::string first_image_url(const std::optional<FeedImage>& a, const std::optional<FeedImage>& b,
                            const std::optional<FeedImage>& c, const std::optional<FeedImage>& d);

// "HH:MM:SS" (UTC) of a time in ms since the Unix epoch; times before the
// epoch wrap to the previous day.
std::string utc_time_of_day(std::int64_t ms);

// The viewer object ("id", "username", "displayName", "avatar",
// "badgeLevelUser", "badgeImageUrl", "time", "receivedAt") of a user record,
// or of an unknown viewer when there is none.
nlohmann::json tiktok_user_value(const FeedUser* user, std::int64_t received_at);

// The actions object with its nine defaults ("debugEvent" is added when the
// entry is numbered).
nlohmann::json empty_tiktok_actions();

// Adds each action member the object lacks with its default, "debugEvent"
// included; a value that is not an object is left unchanged.
void fill_missing_feed_actions(nlohmann::json& actions);

}  // namespace velmo
