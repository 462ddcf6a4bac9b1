/*
 * Turns the embedded gift texts into the catalog for the pages and answers what a gift is worth in
 * diamonds. Two normal forms of a name carry the lookups: the spaced Unicode form keys the coin
 * map, while the form reduced to ASCII letters and digits recognises one particular gift. The coin
 * map is built once and then only read, whereas the catalog is parsed again on each call. Text
 * that is not valid JSON counts as having no rows.
 */
#include "live/gift_catalog.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "live/gift_data.h"
#include "store/text.h"

namespace velmo {

namespace {

// Bad input gives a discarded value instead of an exception; callers notice because it is neither
// an array nor an object.
nlohmann::json parse_or_discarded(std::string_view text) {
  return nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

// A JSON integer above 0.
bool positive_integer(const nlohmann::json& v) {
  // The unsigned test comes first because the library's integer test is also true for unsigned
  // values, and reading a huge one as signed could turn it negative. Floating-point numbers such
  // as 5.0 do not count.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() > 0;
  if (v.is_number_integer()) return v.get<std::int64_t>() > 0;
  return false;
}

std::int64_t positive_integer_or_zero(const nlohmann::json& v) {
  if (!positive_integer(v)) return 0;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // Values beyond the signed range are held at INT64_MAX rather than wrapping to a negative
    // number.
    return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
  }
  return v.get<std::int64_t>();
}

bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const nlohmann::json* member(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

}  // namespace

// The result is the coin map's key, so building the map and looking a name up must both go through
// here. " Rose--GOLD!" becomes "rose gold". Non-ASCII letters are copied byte for byte without a
// change of case, so "É" and "é" give different keys.
std::string normalize_gift_catalog_name(std::string_view name) {
  // Every character that is not a letter or a number becomes a blank; runs of
  // blanks then collapse into one separator between words.
  std::string out;
  out.reserve(name.size());
  bool pending_blank = false;
  const auto* s = reinterpret_cast<const std::uint8_t*>(name.data());
  // The ICU macro works with 32-bit offsets, so input longer than INT32_MAX bytes is cut there.
  const auto len = static_cast<std::int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
  std::int32_t i = 0;
  while (i < len) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, len, c);
    // A negative code point marks malformed UTF-8, which separates words like punctuation does.
    if (c < 0 || !is_unicode_alphanumeric(c)) {
      pending_blank = true;
      continue;
    }
    // The blank is written only once another word follows, so none appears at either end.
    if (pending_blank && !out.empty()) out.push_back(' ');
    pending_blank = false;
    if (c >= 'A' && c <= 'Z')
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    else
      out.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
  }
  return out;
}

// Words are joined without a separator: "Heart-Me!" gives "heartme".
std::string normalize_event_key(std::string_view text) {
  std::string out;
  for (char c : to_lower_unicode(trim(text)))
    if (ascii_alnum(c)) out.push_back(c);
  return out;
}

// A non-blank id wins over the name and keeps its capitals: "Gift 12" gives "Gift12". The index
// matters only when no usable character is left.
std::string native_gift_key(std::string_view gift_id, std::string_view gift_name, std::size_t index) {
  std::string base = trim(gift_id);
  if (base.empty()) {
    // Slug of the name: every code point other than an ASCII letter or digit
    // becomes one "-"; "-" at both ends go.
    const std::string lower = to_lower_unicode(trim(gift_name));
    const auto* s = reinterpret_cast<const std::uint8_t*>(lower.data());
    const auto len = static_cast<std::int32_t>(std::min<std::size_t>(lower.size(), INT32_MAX));
    std::int32_t i = 0;
    while (i < len) {
      UChar32 c = 0;
      U8_NEXT(s, i, len, c);
      // Runs are not collapsed: "Rose  Gold!" becomes "rose--gold-", and after the ends are cut
      // "rose--gold".
      base.push_back(c >= 0 && c < 0x80 && ascii_alnum(static_cast<char>(c)) ? static_cast<char>(c) : '-');
    }
    const auto first = base.find_first_not_of('-');
    if (first == std::string::npos) {
      base.clear();
    } else {
      base.erase(base.find_last_not_of('-') + 1);
      base.erase(0, first);
    }
  }
  std::string key;
  for (char c : base) {
    // The limit counts characters kept, not characters read, so dropped ones do not use it up.
    if (key.size() == 80) break;
    if (ascii_alnum(c) || c == '_' || c == '-') key.push_back(c);
  }
  if (key.empty()) return "gift-" + std::to_string(index);
  return key;
}

GiftCoinMap build_gift_coin_map(std::string_view coin_list_json) {
  GiftCoinMap map;
  const auto list = parse_or_discarded(coin_list_json);
  if (!list.is_array()) return map;
  for (const auto& row : list) {
    if (!row.is_object()) continue;
    const auto* name = member(row, "name");
    if (!name || !name->is_string()) continue;
    auto key = normalize_gift_catalog_name(name->get_ref<const std::string&>());
    const auto* coin = member(row, "coin");
    const std::int64_t value = coin ? positive_integer_or_zero(*coin) : 0;
    // A row without a positive coin is skipped before the insert, so it cannot overwrite the value
    // of an earlier row with the same key.
    if (key.empty() || value == 0) continue;
    map.insert_or_assign(std::move(key), value);
  }
  return map;
}

const GiftCoinMap& bundled_gift_coin_values() {
  // A function-local static is initialised once even when several threads arrive together, and the
  // returned reference stays valid for the life of the program.
  static const GiftCoinMap map = build_gift_coin_map(kEmbeddedGiftCoinListJson);
  return map;
}

std::int64_t resolve_gift_diamond_count(std::string_view gift_name, std::int64_t diamond_count) {
  if (diamond_count > 0) return diamond_count;
  std::string key = normalize_gift_catalog_name(gift_name);
  // These aliases compare the normalized key, so "MAWAR!" also finds the coin value of "rose".
  if (key == "galaksi") key = "galaxy";
  if (key == "mawar") key = "rose";
  const auto& map = bundled_gift_coin_values();
  auto it = map.find(key);
  // An unlisted gift counts as one diamond, so the result is at least 1 on this path too.
  if (it == map.end()) return 1;
  return std::max<std::int64_t>(it->second, 1);
}

bool is_heart_me_gift(std::string_view gift_name) { return normalize_event_key(gift_name) == "heartme"; }

nlohmann::json native_gift_catalog(std::int64_t now) {
  return native_gift_catalog_from(kEmbeddedGiftCatalogJson, kEmbeddedGiftCoinListJson, now);
}

nlohmann::json native_gift_catalog_from(std::string_view catalog_json, std::string_view coin_list_json,
                                        std::int64_t now) {
  nlohmann::json rows = nlohmann::json::array();
  const auto catalog = parse_or_discarded(catalog_json);
  const nlohmann::json* gifts = catalog.is_object() ? member(catalog, "gifts") : nullptr;
  // An empty "gifts" array counts as no catalog and leads to the coin list.
  if (gifts && gifts->is_array() && !gifts->empty()) {
    // The catalog rows, with missing diamond values filled in.
    rows = *gifts;
    for (auto& row : rows) {
      if (!row.is_object()) continue;
      const auto* count = member(row, "diamondCount");
      if (count && positive_integer(*count)) continue;
      const auto* name = member(row, "giftName");
      const std::string gift_name = name && name->is_string() ? name->get<std::string>() : std::string();
      // With a count of 0 the name decides, looked up in the embedded coin map. A missing or
      // non-text name becomes empty and gives 1.
      row["diamondCount"] = resolve_gift_diamond_count(gift_name, 0);
    }
  } else {
    // Rows built from the coin list.
    const auto list = parse_or_discarded(coin_list_json);
    if (list.is_array()) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& element = list[i];
        if (!element.is_object()) continue;
        const auto* name = member(element, "name");
        if (!name || !name->is_string()) continue;
        const std::string trimmed = trim(name->get_ref<const std::string&>());
        if (trimmed.empty()) continue;
        const auto* coin = member(element, "coin");
        const auto* image = member(element, "image");
        std::string remote;
        if (image && image->is_string()) {
          const auto& url = image->get_ref<const std::string&>();
          if (url.starts_with("http://") || url.starts_with("https://")) remote = url;
        }
        // The list position goes into the key so that rows of the same name stay distinct: "Rose"
        // at positions 3 and 7 ends in "rose-3" and "rose-7". Skipped elements still use up a
        // position. A missing or non-positive coin stays 0 here.
        rows.push_back({
            {"key", "quobe-" + native_gift_key("", trimmed, i) + "-" + std::to_string(i)},
            {"giftId", ""},
            {"giftName", trimmed},
            {"diamondCount", coin ? positive_integer_or_zero(*coin) : 0},
            {"remoteImageUrl", remote},
            {"localImageUrl", ""},
            {"firstSeenAt", 0},
            {"lastSeenAt", 0},
            {"seenCount", 0},
        });
      }
    }
  }
  return {{"gifts", rows}, {"items", rows}, {"updatedAt", now}};
}

}  // namespace velmo
