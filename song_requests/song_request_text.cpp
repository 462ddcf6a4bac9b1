/*
 * Turns a viewer's comment into a song title, and a title into a key for matching. Extraction
 * lower-cases the comment only to compare prefixes and cuts the title from the original, so its
 * capitals survive. Both paths walk the text by UTF-8 characters and share the word splitting and
 * joining, which reduces runs of white space to one blank.
 */
#include "song_requests/song_request_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <climits>

#include "store/text.h"

namespace velmo {
namespace {

constexpr std::array<std::string_view, 7> kPolitenessWords = {"ya", "kak", "min", "pls", "dong", "bang", "please"};

// U8_NEXT gives a negative value for ill-formed bytes; the check makes them count as neither white
// space nor, in the next function, a letter or digit.
bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }
bool is_letter_or_digit(UChar32 c) { return c >= 0 && is_unicode_alphanumeric(static_cast<char32_t>(c)); }

// The ICU macros work with 32-bit offsets, so the length is capped instead of wrapping to a
// negative number.
std::int32_t length_of(std::string_view text) {
  return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
}

// Whether `at` is the start of a UTF-8 sequence (or the end) of `text`.
bool on_char_boundary(std::string_view text, std::size_t at) {
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

bool is_politeness_word(std::string_view word) {
  // Signs around the word are dropped before the comparison, so "Kak!" matches "kak".
  const std::string bare =
      to_lower_unicode(trim_code_points_if(word, [](UChar32 c) { return !is_letter_or_digit(c); }));
  return std::find(kPolitenessWords.begin(), kPolitenessWords.end(), bare) != kPolitenessWords.end();
}

std::string join_with_blanks(const std::vector<std::string_view>& words) {
  std::string joined;
  for (const auto word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

// The title after one prefix, or nothing when the prefix does not apply or
// leaves no title.
std::optional<std::string> title_after_prefix(std::string_view comment, std::string_view lowered,
                                              std::string_view prefix) {
  if (prefix.empty() || !lowered.starts_with(prefix)) return std::nullopt;
  // Lower-casing may change the length of what precedes the cut; a cut that
  // does not fall on a character of the comment takes nothing from it.
  if (prefix.size() > comment.size() || !on_char_boundary(comment, prefix.size())) return std::nullopt;
  std::string_view rest = comment.substr(prefix.size());
  if (!rest.empty()) {
    std::int32_t i = 0;
    UChar32 c;
    U8_NEXT(rest.data(), i, length_of(rest), c);
    // Keeps a short prefix from matching inside a longer word: with "req", the comment "request
    // lagu" leaves "uest lagu", and the "u" refuses it.
    if (!is_white_space(c) && c != ':' && c != '-') return std::nullopt;
  }
  const auto lead = [](UChar32 c) { return is_white_space(c) || c == ':' || c == '-'; };
  // Takes off any mix of blanks and separators, so " : - Hello" becomes "Hello".
  while (!rest.empty()) {
    std::int32_t i = 0;
    UChar32 c;
    U8_NEXT(rest.data(), i, length_of(rest), c);
    if (!lead(c)) break;
    rest.remove_prefix(static_cast<std::size_t>(i));
  }
  auto words = split_white(rest);
  // Only one word is dropped: "Lagu ya kak" becomes "Lagu ya". A comment of just "req kak" is left
  // with no words and so gives no title.
  if (!words.empty() && is_politeness_word(words.back())) words.pop_back();
  const std::string joined = join_with_blanks(words);
  const auto punctuation = [](UChar32 c) { return c == ',' || c == '-' || c == '.' || c == ':'; };
  // The outer trim is needed because stripping the signs can bare a blank: "Hello -" first becomes
  // "Hello ".
  std::string title = trim(trim_code_points_if(joined, punctuation));
  if (title.empty()) return std::nullopt;
  return title;
}

}  // namespace

std::optional<std::string> extract_song_request_title(std::string_view comment,
                                                      const std::vector<std::string>& prefixes) {
  const std::string trimmed = trim(comment);
  const std::string lowered = to_lower_unicode(trimmed);
  // A prefix that matches but leaves no title does not end the search; the next one is tried.
  for (const auto& prefix : prefixes) {
    if (auto title = title_after_prefix(trimmed, lowered, prefix)) return title;
  }
  return std::nullopt;
}

std::string normalize_song_request_title(std::string_view text) {
  const std::string lowered = to_lower_unicode(trim(text));
  std::string spaced;
  spaced.reserve(lowered.size());
  const auto n = length_of(lowered);
  std::int32_t i = 0;
  while (i < n) {
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT(lowered.data(), i, n, c);
    // The character's bytes are copied whole, from `at` up to `i`, which U8_NEXT has already moved
    // past it.
    if (is_letter_or_digit(c))
      spaced.append(lowered, static_cast<std::size_t>(at), static_cast<std::size_t>(i - at));
    else
      spaced += ' ';
  }
  // Splitting and joining again removes the extra blanks made above: "Don't  Stop!" becomes "don t
  // stop".
  return join_with_blanks(split_white(spaced));
}

}  // namespace velmo
