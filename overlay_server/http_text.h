#pragma once
// Text rules of the local server's parsing: lossy UTF-8 decoding, trimming of
// Unicode white space and ASCII case changes. Self-contained so the request
// reader stays small enough to fuzz on its own.
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The bytes as UTF-8 text; each invalid sequence (maximal subpart) becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Removes leading and trailing Unicode White_Space (the text must be UTF-8).
std::string_view trim_white(std::string_view text);

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);

// Number of Unicode scalar values of UTF-8 text.
std::size_t count_chars(std::string_view text);

}  // namespace velmo

namespace velmo {

// The pieces of `text` between runs of Unicode white space.
std::vector<std::string_view> split_white(std::string_view text);

}  // namespace velmo
