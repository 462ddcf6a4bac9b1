#pragma once
// The gift data compiled into the program (JSON texts).
#include <string_view>

namespace velmo {

// {"gifts": [...]}: the gift catalog rows.
extern const std::string_view kEmbeddedGiftCatalogJson;
// [{"name", "coin", "image"}, ...]: the coin list, ordered by coin.
extern const std::string_view kEmbeddedGiftCoinListJson;

}  // namespace velmo
