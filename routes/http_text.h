#pragma once
// Text rules of the local server's parsing: lossy UTF-8 decoding and counting
// of characters (trimming, splitting and ASCII case changes are the store's
// text helpers). Small so the request reader stays small enough to fuzz on
// its own.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

// The bytes as UTF-8 text; each invalid sequence (maximal subpart) becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Number of Unicode scalar values of UTF-8 text.
std::size_t count_chars(std::string_view text);

}  // namespace velmo
