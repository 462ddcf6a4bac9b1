#pragma once
// The gift catalog that the pages ask for, the coin values that fill in a
// gift's missing diamond value, and the check-in gift "Heart Me".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace velmo {

// {"gifts": rows, "items": the same rows, "updatedAt": now}, built afresh from
// the embedded texts on every call.
nlohmann::json native_gift_catalog(std::int64_t now);
// The same over given texts (the embedded ones in the program).
nlohmann::json native_gift_catalog_from(std::string_view catalog_json, std::string_view coin_list_json,
                                        std::int64_t now);

// The diamond value of one gift: a positive count as it is, else the coin
// value of the name, at least 1.
std::int64_t resolve_gift_diamond_count(std::string_view gift_name, std::int64_t diamond_count);

// True for the check-in gift "Heart Me" in any case, spacing or punctuation.
bool is_heart_me_gift(std::string_view gift_name);

// The key of the coin map: every character that is not a Unicode letter or
// number becomes a blank, ASCII capitals become small, words are joined by
// single blanks.
std::string normalize_gift_catalog_name(std::string_view name);

// Trimmed, lower-cased, only 0-9, a-z and A-Z kept.
std::string normalize_event_key(std::string_view text);

// The slug key of a gift: the trimmed id, else the slugged name, limited to
// 80 key characters; "gift-{index}" when nothing is left.
std::string native_gift_key(std::string_view gift_id, std::string_view gift_name, std::size_t index);

using GiftCoinMap = std::unordered_map<std::string, std::int64_t>;
// The coin map of the embedded coin list, built once on first use.
const GiftCoinMap& bundled_gift_coin_values();
// The coin map of a coin list text (the last row of an equal key wins).
GiftCoinMap build_gift_coin_map(std::string_view coin_list_json);

}  // namespace velmo
