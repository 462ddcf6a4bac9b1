#pragma once
// Text helpers shared by every subsystem: Unicode trimming and lower-casing,
// storage-key cleaning, and cutting at code-point boundaries.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Removes leading and trailing Unicode white space. Nothing when the text is
// not valid UTF-8.
std::optional<std::string> trim_unicode(std::string_view text);
// Like trim_unicode, but invalid UTF-8 is trimmed of ASCII white space only.
std::string trim(std::string_view text);

// Full Unicode lower-casing (invalid UTF-8 is lower-cased as ASCII).
std::string to_lower_unicode(std::string_view text);

// Turns free text into a storage key or path segment: trimmed, lower-cased,
// every character other than a-z, 0-9, "-" and "_" replaced by one "-",
// leading and trailing "-" removed, at most 80 characters; the fallback when
// nothing is left.
std::string sanitize_segment(std::string_view text, std::string_view fallback);

// The rule under sanitize_segment with its choices open: trimmed and
// lower-cased, every character other than a-z, 0-9 and those of `keep`
// replaced by one "-", characters of `strip` removed from both ends, at most
// `max_chars` characters; the fallback when nothing is left.
std::string clean_segment(std::string_view text, std::string_view keep, std::string_view strip, std::size_t max_chars,
                          std::string_view fallback);

// The longest prefix of at most `max_chars` code points.
std::string cut_chars(std::string_view text, std::size_t max_chars);
// The longest prefix of at most `max_bytes` bytes that ends on a code point boundary.
std::string cut_bytes(std::string_view text, std::size_t max_bytes);

bool is_valid_utf8(std::string_view text);

}  // namespace velmo
