// Coin values, the catalog answer, gift keys and the check-in gift.
#include <gtest/gtest.h>

#include <set>

#include "live/gift_catalog.h"
#include "live/gift_data.h"

namespace velmo {
namespace {

using nlohmann::json;

TEST(GiftCoins, ResolvesDiamondValues) {
  // Columns are name, incoming count and expected value. A positive count stands as given, so Rose
  // with 5 stays 5. Zero or a negative count turns to a lookup by name, and a name that finds
  // nothing ends at 1.
  const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> cases = {
      {"Rose", 5, 5},
      {"Rose", 0, 1},
      {"Mawar", 0, 1},
      {"Galaksi", 0, 1000},
      {"galaxy", -1, 1000},
      {"Love you", 0, 199},  // the later row of the equal key wins
      {"TikTok Universe+", -3, 44999},
      {"Fairy wings", 0, 1000},
      {"Level Ship", 0, 21000},
      {"Candy Bouquet", 0, 349},
      {"Lion", 0, 29999},
      {"Whale diving", 0, 2150},
      {"  Finger   Heart ", 0, 5},
      {"Mawar Merah", 0, 1},  // only whole keys are replaced
      {"Not A Gift At All", 0, 1},
      {"", 0, 1},
      {"Doughnut", 30, 30},
  };
  for (const auto& [name, count, want] : cases) {
    SCOPED_TRACE(name + " " + std::to_string(count));
    EXPECT_EQ(resolve_gift_diamond_count(name, count), want);
  }
}

TEST(GiftCoins, CoinListShape) {
  const auto list = json::parse(kEmbeddedGiftCoinListJson);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 412u);
  EXPECT_EQ(list.front()["name"], "Rose");
  EXPECT_EQ(list.front()["coin"], 1);
  EXPECT_EQ(list[4]["name"], "You 're awesome");
  EXPECT_EQ(list.back()["name"], "TikTok Universe");
  EXPECT_EQ(list.back()["coin"], 44999);
  // Rows may not fall in coin value from one to the next. Since the later of two equal keys wins
  // in the map, this order makes a repeated name resolve to its highest value.
  std::int64_t previous = 0;
  for (const auto& row : list) {
    EXPECT_GE(row["coin"].get<std::int64_t>(), previous);
    previous = row["coin"].get<std::int64_t>();
    EXPECT_TRUE(row["image"].get<std::string>().starts_with("https://"));
  }
  // The 412 rows give 401 keys. Rows whose names normalise alike share one entry, so the map is
  // smaller than the list.
  EXPECT_EQ(bundled_gift_coin_values().size(), 401u);
  // Comparing addresses proves that both calls refer to one shared map, not to copies built for
  // each call.
  EXPECT_EQ(&bundled_gift_coin_values(), &bundled_gift_coin_values());
}

TEST(GiftCoins, MapBuildSkipsUnusableRowsAndLastWins) {
  // "A b" and "a-B" both normalise to "a b", so 9 replaces 3. The other rows drop out for a coin
  // of 0, a fraction, a name that is a number, a name of pure punctuation, a row that is no
  // object, and a missing name.
  const auto map = build_gift_coin_map(R"([
      {"name": "A b", "coin": 3}, {"name": "a-B", "coin": 9}, {"name": "zero", "coin": 0},
      {"name": "frac", "coin": 2.5}, {"name": 7, "coin": 4}, {"name": "!!", "coin": 4}, "text", {"coin": 8}])");
  EXPECT_EQ(map, (GiftCoinMap{{"a b", 9}}));
  // Text that does not parse, and a top level that is no array, give an empty map instead of an
  // exception.
  EXPECT_TRUE(build_gift_coin_map("not json").empty());
  EXPECT_TRUE(build_gift_coin_map(R"({"name": "x"})").empty());
}

TEST(GiftNames, NormalisesNamesAndEventKeys) {
  // A run of spaces and punctuation becomes one space and the ends are trimmed, so "You 're" turns
  // into "you re". The stray byte 0xff, which is not valid UTF-8, is swallowed the same way.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"TikTok Universe+", "tiktok universe"},
      {"You 're awesome", "you re awesome"},
      {"Cupid\u2019s Bow", "cupid s bow"},
      {"  Heart   Me  ", "heart me"},
      {"?!.,", ""},
      {"\u00c9clair Caf\u00e9", "\u00c9clair caf\u00e9"},  // only ASCII capitals are lowered
      {"Gift\xff 2", "gift 2"},
  };
  for (const auto& [name, want] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(normalize_gift_catalog_name(name), want);
  }
  // Event keys are stricter than catalog names: spaces, punctuation and the accented letter vanish
  // without leaving a gap.
  EXPECT_EQ(normalize_event_key("  Heart-Me! \u00e9 "), "heartme");
  // The whole key has to match. "Hearts Me" and "Heart Me 2" contain more than "heartme" and are
  // refused.
  const std::vector<std::pair<std::string, bool>> heart = {
      {"Heart Me", true}, {"heart-me", true}, {"  HEART ME  ", true}, {"Hearts Me", false}, {"Heart Me 2", false}};
  for (const auto& [name, want] : heart) {
    SCOPED_TRACE(name);
    EXPECT_EQ(is_heart_me_gift(name), want);
  }
}

TEST(GiftNames, SlugKeys) {
  // The key comes from the id, then from the slug of the name, then from the index. Here the id is
  // empty and "?!" leaves no slug, so index 5 gives "gift-5".
  EXPECT_EQ(native_gift_key("", "?!", 5), "gift-5");
  EXPECT_EQ(native_gift_key(" 5655 ", "Rose", 1), "5655");
  // A slug made from a name is cut at 80 characters.
  EXPECT_EQ(native_gift_key("", std::string(100, 'a'), 0), std::string(80, 'a'));
  // In an id the unusable characters are removed, while in a name each becomes a dash. That is why
  // the space and the apostrophe of "You 're" leave two dashes in the next case.
  EXPECT_EQ(native_gift_key("ab c!", "x", 0), "abc");
  EXPECT_EQ(native_gift_key("", "You 're awesome", 4), "you--re-awesome");
  // The accented letter takes two bytes but yields one dash, and the space yields the second. The
  // trailing underscore leaves nothing at the end.
  EXPECT_EQ(native_gift_key("", " Caf\u00e9 Latte_", 2), "caf--latte");
  // An id keeps its capitals, unlike a slug.
  EXPECT_EQ(native_gift_key("AbC", "", 0), "AbC");
}

TEST(GiftCatalog, AnswersTheCatalogRowsWithCoinValues) {
  const json answer = native_gift_catalog(1234);
  EXPECT_EQ(answer["updatedAt"], 1234);
  ASSERT_EQ(answer["gifts"].size(), 15u);
  EXPECT_EQ(answer["gifts"], answer["items"]);
  const std::vector<std::pair<std::string, std::int64_t>> want = {
      {"Blow a kiss", 1},    {"Bubblegum", 1},         {"Community Heart", 1}, {"Doughnut", 30},
      {"Finger Heart", 5},   {"Hat and Mustache", 99}, {"Heart Me", 1},        {"Ice Cream Cone", 1},
      {"Mystery Mask", 1},   {"Popular Vote", 1},      {"Rosa", 10},           {"Rose", 1},
      {"Side by Side", 199}, {"Sweet Flutter", 249},   {"Whale diving", 2150}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto& row = answer["gifts"][i];
    SCOPED_TRACE(want[i].first);
    EXPECT_EQ(row["giftName"], want[i].first);
    EXPECT_EQ(row["diamondCount"], want[i].second);
    EXPECT_EQ(row["key"], row["giftId"]);
    EXPECT_TRUE(row["localImageUrl"].get<std::string>().starts_with("/gift-icons/"));
    EXPECT_EQ(row["seenCount"], 1);
    EXPECT_EQ(row["firstSeenAt"], 1782155685791);
  }
  // Four catalog gifts are not in the coin list at all.
  int missing = 0;
  for (const auto& [name, coins] : want)
    if (!bundled_gift_coin_values().contains(normalize_gift_catalog_name(name))) ++missing;
  EXPECT_EQ(missing, 4);
}

TEST(GiftCatalog, RowDiamondValuesAreFilledUnlessPositiveIntegers) {
  // The coin list passed here is empty, yet Rosa still gets 10, so missing values come from the
  // bundled coin map and not from this argument. Of the three Rosa rows the integer 7 is kept,
  // while 2.5 and the text "7" are replaced.
  const json answer = native_gift_catalog_from(
      R"({"gifts": [{"giftName": "Rosa", "diamondCount": 7}, {"giftName": "Rosa", "diamondCount": 2.5},
                    {"giftName": "Rosa", "diamondCount": "7"}, {"giftName": 3}, "loose", {"diamondCount": -2}]})",
      "[]", 1);
  const auto& rows = answer["gifts"];
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0]["diamondCount"], 7);
  EXPECT_EQ(rows[1]["diamondCount"], 10);
  EXPECT_EQ(rows[2]["diamondCount"], 10);
  EXPECT_EQ(rows[3]["diamondCount"], 1);
  // A row that is no object passes through unchanged and keeps its place.
  EXPECT_EQ(rows[4], "loose");
  EXPECT_EQ(rows[5]["diamondCount"], 1);
}

TEST(GiftCatalog, WithoutCatalogRowsBuildsRowsFromTheCoinList) {
  // An empty list, a missing member, broken JSON and a top-level array all lead to the same
  // fallback.
  for (const char* catalog : {R"({"gifts": []})", R"({"other": 1})", "broken", "[1]"}) {
    SCOPED_TRACE(catalog);
    const json answer = native_gift_catalog_from(catalog, kEmbeddedGiftCoinListJson, 9);
    const auto& rows = answer["gifts"];
    ASSERT_EQ(rows.size(), 412u);
    // The key joins a prefix, the name slug and the row's index in the coin list. The index keeps
    // rows with equal names apart.
    EXPECT_EQ(rows[0]["key"], "quobe-rose-0");
    EXPECT_EQ(rows[4]["key"], "quobe-you--re-awesome-4");
    EXPECT_EQ(rows[411]["key"], "quobe-tiktok-universe-411");
    // Comparing the whole object also fixes the set of members. The image address is compared with
    // itself, so its value is left open here.
    EXPECT_EQ(rows[0], (json{{"key", "quobe-rose-0"},
                             {"giftId", ""},
                             {"giftName", "Rose"},
                             {"diamondCount", 1},
                             {"remoteImageUrl", rows[0]["remoteImageUrl"]},
                             {"localImageUrl", ""},
                             {"firstSeenAt", 0},
                             {"lastSeenAt", 0},
                             {"seenCount", 0}}));
    EXPECT_EQ(answer["items"], rows);
  }
  // Pen keeps its coin of 0 and loses its ftp image. The blank name is skipped but still counts as
  // index 1, so Ink becomes "quobe-ink-2" although it is the second row of the answer.
  const json odd = native_gift_catalog_from(
      "{}", R"([{"name": "  Pen  ", "coin": 0, "image": "ftp://x"}, {"name": " "}, {"name": "Ink", "coin": 4,
                "image": "http://i"}])",
      0);
  ASSERT_EQ(odd["gifts"].size(), 2u);
  EXPECT_EQ(odd["gifts"][0]["giftName"], "Pen");
  EXPECT_EQ(odd["gifts"][0]["diamondCount"], 0);
  EXPECT_EQ(odd["gifts"][0]["remoteImageUrl"], "");
  EXPECT_EQ(odd["gifts"][1]["key"], "quobe-ink-2");
  EXPECT_EQ(odd["gifts"][1]["remoteImageUrl"], "http://i");
  EXPECT_TRUE(native_gift_catalog_from("{}", "{}", 0)["gifts"].empty());
}

}  // namespace
}  // namespace velmo
