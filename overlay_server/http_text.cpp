/*
 * Text helpers that work directly on the bytes of UTF-8 text. utf8_lossy checks sequences strictly
 * and repairs them, while trim_white and split_white use decode_at, which looks only at the lead
 * byte and the remaining length and so relies on valid input. Trimming and splitting return views
 * into the caller's text, which must outlive them. The case functions change only ASCII letters
 * and leave the bytes of longer sequences alone.
 */
#include "overlay_server/http_text.h"

#include <cstdint>

namespace velmo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_white(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point starting at `i` of valid UTF-8; sets `len`. Returns
// 0xFFFFFFFF for a byte that starts no valid sequence.
std::uint32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    // A length of 1 keeps split_white moving past a byte that cannot be decoded.
    len = 1;
    return 0xFFFFFFFF;
  }
  std::uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  // Each further byte adds six bits: E2 80 83 gives 0x2, then 0x80, then 0x2003, which is_white
  // accepts.
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  len = n;
  return c;
}

}  // namespace

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t need = 0;
    // Narrowed below for four lead bytes: E0 and F0 would otherwise allow overlong forms, ED
    // surrogates, and F4 values above U+10FFFF. C0, C1 and F5 upwards start no valid sequence and
    // fall to the last branch.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b == 0xE0) {
      need = 2, lo = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      need = 2;
    } else if (b == 0xED) {
      need = 2, hi = 0x9F;
    } else if (b == 0xF0) {
      need = 3, lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
      need = 3;
    } else if (b == 0xF4) {
      need = 3, hi = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = 1;
    // Stops at the first byte that does not fit, without consuming it. For E2 82 41, j ends at 2:
    // the first two bytes become one U+FFFD and 41 is read again as "A".
    for (; j <= need; ++j) {
      if (i + j >= s.size()) break;
      const auto c = static_cast<unsigned char>(s[i + j]);
      const unsigned char l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
      if (c < l || c > h) break;
    }
    if (j > need) {
      out.append(s.substr(i, need + 1));
      i += need + 1;
    } else {
      out += kReplacement;
      i += j;  // the valid prefix is one maximal subpart
    }
  }
  return out;
}

std::string_view trim_white(std::string_view s) {
  while (!s.empty()) {
    std::size_t len = 0;
    const auto c = decode_at(s, 0, len);
    if (c == 0xFFFFFFFF || !is_white(c)) break;
    s.remove_prefix(len);
  }
  while (!s.empty()) {
    // Steps back over at most three continuation bytes to find the lead byte of the last
    // character, as a UTF-8 sequence has at most four bytes.
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t len = 0;
    const auto c = decode_at(s, start, len);
    // The decoded character must end exactly at the end of the text; otherwise the trailing bytes
    // are not one whole character and trimming stops.
    if (c == 0xFFFFFFFF || start + len != s.size() || !is_white(c)) break;
    s.remove_suffix(len);
  }
  return s;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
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
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Counts the bytes that are not continuation bytes, so C3 A9 counts as one character.
std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace velmo

namespace velmo {

std::vector<std::string_view> split_white(std::string_view text) {
  std::vector<std::string_view> out;
  // `start` is npos while between pieces and otherwise the offset where the current piece began.
  // Runs of white space therefore give no empty pieces, and text of white space alone gives an
  // empty result.
  std::size_t i = 0, start = std::string_view::npos;
  while (i < text.size()) {
    std::size_t len = 0;
    const auto c = decode_at(text, i, len);
    const bool white = c != 0xFFFFFFFF && is_white(c);
    if (white && start != std::string_view::npos) {
      out.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!white && start == std::string_view::npos) {
      start = i;
    }
    i += len;
  }
  // The last piece has no white space after it to close it in the loop: for "a b" the loop adds
  // "a" and this line adds "b".
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

}  // namespace velmo
