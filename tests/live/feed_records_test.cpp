// Viewer objects, picture choice, times of day and the actions defaults.
#include <gtest/gtest.h>

#include "live/feed_records.h"

namespace velmo {
namespace {

using nlohmann::json;

// Wraps a list of addresses so that a case can fill a picture field in one expression.
FeedImage img(std::vector<std::string> urls) { return FeedImage{std::move(urls)}; }

// One user record with the four texts expected from it. The badge values are the same for every
// case and are checked in the loop instead.
struct ViewerCase {
  const char* name;
  FeedUser user;
  std::int64_t at;
  const char* id;
  const char* username;
  const char* display;
  const char* avatar;
};

TEST(FeedViewer, TakesIdNamesAndPictureFromTheUserRecord) {
  const std::int64_t t = 1'700'000'012'345;
  // The sources differ by member. A blank id_str or a user_id of 0 is passed over for the id,
  // which ends at viewer- plus the time; sec_uid can serve as the username but not as the id. The
  // display name prefers the nickname. Blanks are trimmed from the names but kept in the id and
  // avatar, so id_str " 42 " gives the id " 42 " and the username 42.
  const std::vector<ViewerCase> cases = {
      {"nickname only", {.nickname = "  Ana  "}, t, "viewer-1700000012345", "Ana", "Ana", "/img_placeholder.png"},
      {"id_str keeps blanks in id", {.id_str = " 42 "}, t, " 42 ", "42", "42", "/img_placeholder.png"},
      {"negative user id", {.user_id = -7, .unique_id = "handle"}, t, "-7", "handle", "handle", "/img_placeholder.png"},
      {"user id 0 falls to unique id",
       {.user_id = 0, .unique_id = "h1", .nickname = "Shown"},
       t,
       "h1",
       "h1",
       "Shown",
       "/img_placeholder.png"},
      {"all blank",
       {.id_str = "  ", .unique_id = " ", .sec_uid = "", .nickname = "\t"},
       t,
       "viewer-1700000012345",
       "viewer",
       "viewer",
       "/img_placeholder.png"},
      {"sec uid before nickname",
       {.sec_uid = "sec", .nickname = "Nick"},
       t,
       "viewer-1700000012345",
       "sec",
       "Nick",
       "/img_placeholder.png"},
      {"avatar skips blanks and keeps surrounding spaces",
       {.unique_id = "u",
        .avatar_thumb = img({"", "  "}),
        .avatar_medium = img({" https://a/m.png "}),
        .avatar_large = img({"https://a/l.png"})},
       t,
       "u",
       "u",
       "u",
       " https://a/m.png "},
      {"avatar from the last record",
       {.unique_id = "u", .avatar_jpg = img({"https://a/j.png"})},
       t,
       "u",
       "u",
       "u",
       "https://a/j.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json v = tiktok_user_value(&c.user, c.at);
    EXPECT_EQ(v["id"], c.id);
    EXPECT_EQ(v["username"], c.username);
    EXPECT_EQ(v["displayName"], c.display);
    EXPECT_EQ(v["avatar"], c.avatar);
    EXPECT_EQ(v["badgeLevelUser"], 0);
    EXPECT_EQ(v["badgeImageUrl"], "");
    EXPECT_EQ(v["receivedAt"], c.at);
  }
}

TEST(FeedViewer, WithoutUserRecordIsAnUnknownViewer) {
  const json v = tiktok_user_value(nullptr, 5000);
  // The whole object is compared, so an added member fails here. The time follows from the
  // argument: 5000 ms is five seconds past midnight.
  EXPECT_EQ(v, (json{{"id", "viewer-5000"},
                     {"username", "viewer"},
                     {"displayName", "viewer"},
                     {"avatar", "/img_placeholder.png"},
                     {"badgeLevelUser", 0},
                     {"badgeImageUrl", ""},
                     {"time", "00:00:05"},
                     {"receivedAt", 5000}}));
}

TEST(FeedViewer, TimeOfDayIsUtcAndWrapsBeforeTheEpoch) {
  // Milliseconds are cut towards zero before the day is wrapped. So -1 becomes second 0 and shows
  // 00:00:00, while -1000 becomes second -1, which wraps to 86399 and shows 23:59:59. In the third
  // case the 19,000 whole days drop out.
  const std::vector<std::pair<std::int64_t, const char*>> cases = {
      {0, "00:00:00"},
      {(12 * 3600 + 34 * 60 + 56) * 1000LL + 789, "12:34:56"},
      {86'400'000LL * 19'000 + 23 * 3600'000LL + 59 * 60'000LL + 59'999, "23:59:59"},
      {-1000, "23:59:59"},
      {-1, "00:00:00"},
  };
  for (const auto& [ms, want] : cases) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(utc_time_of_day(ms), want);
  }
  // At the ends of the range only the shape is checked: eight characters means that no sign or
  // oversized hour got into the text.
  EXPECT_EQ(utc_time_of_day(INT64_MIN).size(), 8u);
  EXPECT_EQ(utc_time_of_day(INT64_MAX).size(), 8u);
}

TEST(FeedViewer, FirstImageUrlFallsBackToPlaceholder) {
  EXPECT_EQ(first_image_url(std::nullopt, std::nullopt, std::nullopt, std::nullopt), "/img_placeholder.png");
  // An empty list, a space, and a tab with a line break all count as no picture, just like a
  // missing record.
  EXPECT_EQ(first_image_url(img({}), img({" "}), std::nullopt, img({"\t\n"})), "/img_placeholder.png");
  // The first address that is not blank wins, going through one record's list before moving to the
  // next, so b comes before both c and d.
  EXPECT_EQ(first_image_url(std::nullopt, img({"", "b", "c"}), img({"d"}), std::nullopt), "b");
}

// Filling adds only what is missing: a likeCount of 7 is not reset to 0, and unknown members stay.
TEST(FeedActions, EmptyActionsAndDefaultsForMissingMembers) {
  EXPECT_EQ(empty_tiktok_actions(), (json{{"likeCount", 0},
                                          {"giftName", ""},
                                          {"giftCount", 0},
                                          {"giftId", ""},
                                          {"giftImageUrl", ""},
                                          {"diamondCount", 0},
                                          {"absent", false},
                                          {"followed", false},
                                          {"shared", false}}));
  json actions = {{"likeCount", 7}, {"extra", "kept"}};
  fill_missing_feed_actions(actions);
  EXPECT_EQ(actions["likeCount"], 7);
  EXPECT_EQ(actions["debugEvent"], "");
  EXPECT_EQ(actions["extra"], "kept");
  // Eleven is the nine members of the empty actions, plus debugEvent, which only the filling adds,
  // plus the caller's own extra.
  EXPECT_EQ(actions.size(), 11u);
  // A value that is not an object has no members to fill and must come back unchanged, without an
  // exception.
  json not_object = json::array({1, 2});
  fill_missing_feed_actions(not_object);
  EXPECT_EQ(not_object, json::array({1, 2}));
}

}  // namespace
}  // namespace velmo
