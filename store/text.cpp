/*
 * Walks UTF-8 by code point with ICU's macros to trim, split, lower-case and clean text, beside
 * byte-wise versions that change ASCII letters only. An ill-formed sequence decodes to a negative
 * number, which lets trimming, splitting and key cleaning get past bad input without failing.
 * Functions that need valid text check it first, then answer nothing or fall back to ASCII rules.
 * Results of type string_view point into the caller's text, which must outlive them.
 */
#include "store/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>

namespace velmo {

bool is_valid_utf8(std::string_view text) {
  std::int32_t i = 0;
  const auto n = static_cast<std::int32_t>(text.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(text.data(), i, n, c);
    if (c < 0) return false;
  }
  return true;
}

namespace {

// Bad bytes arrive as negative numbers and count as non-white, so they stop a trim and stay inside
// a split piece.
bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim_code_points_if(std::string_view text, bool (*strip)(std::int32_t code_point)) {
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::int32_t start = 0;
  while (start < n) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(text.data(), next, n, c);
    if (!strip(c)) break;
    start = next;
  }
  std::int32_t end = n;
  // Bounded by `start`, so the backward walk stays out of what the front pass removed; text
  // stripped entirely has start equal to n and skips this loop.
  while (end > start) {
    std::int32_t prev = end;
    UChar32 c;
    U8_PREV(text.data(), start, prev, c);
    if (!strip(c)) break;
    end = prev;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string_view trim_white(std::string_view text) { return trim_code_points_if(text, is_white_space); }

std::vector<std::string_view> split_white(std::string_view text) {
  std::vector<std::string_view> out;
  const auto n = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  std::optional<std::int32_t> start;
  while (i < n) {
    // The offset before U8_NEXT moves on, so a piece ends ahead of its white space: in "a b" the
    // piece "a" ends at 1 and "b" opens at 2.
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT(text.data(), i, n, c);
    const bool white = is_white_space(c);
    if (white && start) {
      out.push_back(text.substr(static_cast<std::size_t>(*start), static_cast<std::size_t>(at - *start)));
      start.reset();
    } else if (!white && !start) {
      start = at;
    }
  }
  if (start) out.push_back(text.substr(static_cast<std::size_t>(*start)));
  return out;
}

std::optional<std::string> trim_unicode(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  return std::string(trim_white(text));
}

std::string_view trim_header_value(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

std::optional<std::string_view> header_line_value(std::string_view line, std::string_view name) {
  const auto colon = line.find(':');
  // Only the first colon separates, so "Host: a:80\r\n" yields "a:80".
  if (colon == std::string_view::npos || !iequals_ascii(trim_header_value(line.substr(0, colon)), name))
    return std::nullopt;
  return trim_header_value(line.substr(colon + 1));
}

std::string trim(std::string_view text) {
  if (auto t = trim_unicode(text)) return *t;
  const auto ws = " \t\n\r\f\v";
  const auto b = text.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = text.find_last_not_of(ws);
  return std::string(text.substr(b, e - b + 1));
}

std::string to_lower_unicode(std::string_view text) {
  if (!is_valid_utf8(text)) {
    std::string out(text);
    for (auto& ch : out) ch = lower_char(ch);
    return out;
  }
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // The root locale keeps keys independent of the user's language; Turkish rules would turn "I"
  // into a dotless i.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string clean_segment(std::string_view text, std::string_view keep, std::string_view strip, std::size_t max_chars,
                          std::string_view fallback) {
  const std::string lowered = to_lower_unicode(trim(text));
  std::string out;
  out.reserve(lowered.size());
  const auto n = static_cast<std::int32_t>(lowered.size());
  std::int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(lowered.data(), i, n, c);
    // A negative c fails each test and becomes "-". The bound below 0x80 must come before the
    // narrowing to char, which could otherwise match an unrelated character. With
    // sanitize_segment's choices "Été 1" becomes "-t--1", then "t--1" once the ends are stripped.
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      (c > 0 && c < 0x80 && keep.find(static_cast<char>(c)) != std::string_view::npos);
    out.push_back(kept ? static_cast<char>(c) : '-');
  }
  const auto b = out.find_first_not_of(strip);
  if (b == std::string::npos) return std::string(fallback);
  const auto e = out.find_last_not_of(strip);
  out = out.substr(b, e - b + 1);
  if (out.size() > max_chars) out.resize(max_chars);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = lower_char(c);
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower_char(a[i]) != lower_char(b[i])) return false;
  return true;
}

std::size_t ifind_ascii(std::string_view text, std::string_view needle) {
  // Adding on the left avoids an unsigned wrap when the needle is longer than the text; an empty
  // needle matches at 0.
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (iequals_ascii(text.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

std::string sanitize_segment(std::string_view text, std::string_view fallback) {
  return clean_segment(text, "-_", "-", 80, fallback);
}

std::string cut_chars(std::string_view text, std::size_t max_chars) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < max_chars) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte counts as one character.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > text.size()) len = text.size() - i;
    i += len;
    ++count;
  }
  return std::string(text.substr(0, i));
}

std::string cut_bytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // text[end] is the first byte left out, in range because the text is longer than max_bytes.
  // While it is a continuation byte the cut would split a character: "aé" at 2 bytes steps back to
  // 1 and gives "a".
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace velmo

namespace velmo {

bool is_unicode_alphanumeric(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  // Numbers such as "½" are not alphabetic, so their general category decides.
  const auto type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace velmo
