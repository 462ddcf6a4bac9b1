/*
 * Builds the JSON parts that feed and join entries are made of: the viewer object of a user record
 * and the actions object with its defaults. tiktok_user_value tries several fields in turn for the
 * id, the names and the picture, so these are filled in even without a record. The reception time
 * is passed in, and both the time text and the fallback id derive from it.
 */
#include "live/feed_records.h"

#include <array>
#include <cstdio>

#include "store/text.h"

namespace velmo {

namespace {

bool blank(const std::string& s) { return trim(s).empty(); }

// The result points into the caller's record and lasts only as long as it does; null means no
// usable address.
const std::string* first_url(const std::optional<FeedImage>& img) {
  if (!img) return nullptr;
  for (const auto& url : img->url_list)
    if (!blank(url)) return &url;
  return nullptr;
}

}  // namespace

std::string first_image_url(const std::optional<FeedImage>& a, const std::optional<FeedImage>& b,
                            const std::optional<FeedImage>& c, const std::optional<FeedImage>& d) {
  for (const auto* img : {&a, &b, &c, &d})
    if (const auto* url = first_url(*img)) return *url;
  return kImagePlaceholder;
}

std::string utc_time_of_day(std::int64_t ms) {
  std::int64_t second = (ms / 1000) % 86400;
  // The remainder keeps the sign of ms, so negatives get a day added: -1000 ms gives -1, then
  // 86399, shown as "23:59:59".
  if (second < 0) second += 86400;
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "%02d:%02d:%02d", static_cast<int>(second / 3600),
                static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return buf.data();
}

nlohmann::json tiktok_user_value(const FeedUser* user, std::int64_t received_at) {
  nlohmann::json v = nlohmann::json::object();
  const std::string fallback_id = "viewer-" + std::to_string(received_at);
  if (!user) {
    v["id"] = fallback_id;
    v["username"] = "viewer";
    v["displayName"] = "viewer";
    v["avatar"] = kImagePlaceholder;
  } else {
    // Blank text and a zero number count as missing. The chosen text is stored untrimmed, as
    // trimming serves only the test.
    if (!blank(user->id_str))
      v["id"] = user->id_str;
    else if (user->user_id != 0)
      v["id"] = std::to_string(user->user_id);
    else if (!blank(user->unique_id))
      v["id"] = user->unique_id;
    else
      v["id"] = fallback_id;

    std::string username = "viewer";
    // Here the trimmed form is stored. With a blank handle and id_str "42" the username is "42",
    // even if a nickname exists.
    for (const auto* field : {&user->unique_id, &user->id_str, &user->sec_uid, &user->nickname}) {
      auto t = trim(*field);
      if (!t.empty()) {
        username = std::move(t);
        break;
      }
    }
    std::string display = trim(user->nickname);
    if (display.empty()) display = trim(user->unique_id);
    if (display.empty()) display = username;
    v["username"] = std::move(username);
    v["displayName"] = std::move(display);
    v["avatar"] = first_image_url(user->avatar_thumb, user->avatar_medium, user->avatar_large, user->avatar_jpg);
  }
  v["badgeLevelUser"] = 0;
  v["badgeImageUrl"] = "";
  v["time"] = utc_time_of_day(received_at);
  v["receivedAt"] = received_at;
  return v;
}

nlohmann::json empty_tiktok_actions() {
  return nlohmann::json{{"likeCount", 0},  {"giftName", ""},     {"giftCount", 0},
                        {"giftId", ""},    {"giftImageUrl", ""}, {"diamondCount", 0},
                        {"absent", false}, {"followed", false},  {"shared", false}};
}

void fill_missing_feed_actions(nlohmann::json& actions) {
  if (!actions.is_object()) return;
  static const nlohmann::json defaults = [] {
    auto d = empty_tiktok_actions();
    d["debugEvent"] = "";
    return d;
  }();
  // Only absent keys are added, so a member set earlier keeps its value, even null.
  for (const auto& [key, value] : defaults.items())
    if (!actions.contains(key)) actions[key] = value;
}

}  // namespace velmo
