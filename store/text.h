#pragma once
// Text helpers shared by every subsystem: Unicode trimming, splitting and
// lower-casing, ASCII case changes, storage-key cleaning, and cutting at
// code-point boundaries.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Removes leading and trailing Unicode white space. Nothing when the text is
// not valid UTF-8.
std::optional<std::string> trim_unicode(std::string_view text);
// Like trim_unicode, but invalid UTF-8 is trimmed of ASCII white space only.
std::string trim(std::string_view text);
// Leading and trailing Unicode white space removed, as a view of `text`; an
// invalid UTF-8 sequence ends the trimming on its side.
std::string_view trim_white(std::string_view text);
// `text` without the leading and trailing characters for which `strip`
// holds, as a view. `strip` is given each code point, or a negative number
// for a byte of an invalid UTF-8 sequence.
std::string_view trim_code_points_if(std::string_view text, bool (*strip)(std::int32_t code_point));
// The pieces of `text` between runs of Unicode white space (an invalid UTF-8
// sequence belongs to a piece).
std::vector<std::string_view> split_white(std::string_view text);
// A raw HTTP header line's name or value without the spaces and tabs around
// it and the line end after it.
std::string_view trim_header_value(std::string_view text);
// The value of a raw HTTP header line ("Name: value\r\n") when its name is
// `name` (ASCII case ignored), trimmed; nothing for another line.
std::optional<std::string_view> header_line_value(std::string_view line, std::string_view name);

// ASCII-only case changes and comparisons, for protocol words, host names and
// file extensions: every byte outside A-Z (a-z) is kept as it is.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);
// The first position of `needle` in `text` ignoring ASCII case, or npos.
std::size_t ifind_ascii(std::string_view text, std::string_view needle);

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

// Whether the code point is a letter or a number in Unicode's sense (the
// Alphabetic property, or a decimal, letter or other number).
bool is_unicode_alphanumeric(char32_t c);

}  // namespace velmo
