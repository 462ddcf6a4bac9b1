/*
 * Decodes UTF-8 by hand so that white space and control characters are recognised as code points,
 * and cleans, encodes or masks text for the rest of the client. Trimming and the control-character
 * scan both rest on one decoder that turns malformed input into U+FFFD and still moves on by a
 * byte. The sequence check instead reports how far a sequence stayed valid, for callers that must
 * describe the fault. Functions that give a view point into the caller's text, which must outlive
 * the result.
 */
#include "harbex_live/src/text.h"

#include <cstdint>

namespace harbex_live {

namespace {

// The largest entry is U+3000, so no white-space code point takes more than three bytes in UTF-8;
// `white_space_ending_at` bounds its backward search by that. A new entry above U+FFFF would need
// the bound raised.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point starting at `i`; gives its length in bytes (1 for a
// byte that does not start a well-formed sequence, decoded as U+FFFD).
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    out = b;
    return 1;
  }
  // Continuation bytes and 0xC0/0xC1, which could only lead overlong forms, get 0. The size check
  // that follows is what lets the loop below read `s[i + k]` without testing each index.
  std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || b > 0xF4 || i + len > s.size()) {
    out = 0xFFFD;
    return 1;
  }
  // The shift leaves only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
  // 0x07 for four. For E3 80 80 this starts with 3, and two rounds of six bits give 0x3000.
  char32_t cp = b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      out = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 A0 would decode
  // to 0x20 in three bytes, which is below 0x800, so it is refused and never passes for a space.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out = 0xFFFD;
    return 1;
  }
  out = cp;
  return len;
}

// Length of the white-space code point that ends at `end`, or 0.
std::size_t white_space_ending_at(std::string_view s, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    std::size_t start = end - len;
    char32_t cp = 0;
    // The length must match exactly, so that the sequence ends at `end`. For E3 80 80, lengths 1
    // and 2 start on a continuation byte and fail; length 3 decodes to U+3000 and is accepted.
    if (decode_at(s, start, cp) == len && is_white_space(cp)) return len;
  }
  return 0;
}

}  // namespace

// `at` must be below `text.size()`, as the lead byte is read unchecked. A sequence is well formed
// when `valid` equals `length` and `length` is not 0.
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  Utf8Sequence seq;
  seq.length = lead < 0x80                    ? 1
               : lead >= 0xC2 && lead <= 0xDF ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
  if (seq.length == 0) return seq;
  seq.valid = 1;
  for (std::size_t k = 1; k < seq.length && at + k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[at + k]);
    unsigned char lo = 0x80, hi = 0xBF;
    if (k == 1) {  // the lead byte narrows the second byte's range
      // E0 and F0 exclude overlong forms, ED the surrogates and F4 anything above U+10FFFF. ED A0
      // 80 therefore gives length 3 but valid 1.
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    if (c < lo || c > hi) break;
    ++seq.valid;
  }
  return seq;
}

std::string_view trim_ws(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t cp = 0;
    std::size_t len = decode_at(text, begin, cp);
    if (!is_white_space(cp)) break;
    begin += len;
  }
  std::size_t end = text.size();
  // Stopping at `begin` matters for text that is all white space: the first loop has already
  // consumed it, and the result is an empty view.
  while (end > begin) {
    std::size_t len = white_space_ending_at(text, end);
    if (len == 0) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

// White space goes first, since an "@" behind a leading space would not be at the front: " @@bob "
// gives "bob".
std::string_view bare_user_name(std::string_view name) {
  std::string_view s = trim_ws(name);
  while (!s.empty() && s.front() == '@') s.remove_prefix(1);
  return s;
}

bool has_control_chars(std::string_view text) {
  // Scanning by code point keeps continuation bytes in 0x80 to 0x9F from counting as C1 controls.
  // C2 85 is reported, while a stray 85 decodes to U+FFFD and is not.
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    i += decode_at(text, i, cp);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  }
  return false;
}

// Works on bytes, so a multi-byte character becomes several escapes: C3 A9 gives "%C3%A9". A space
// becomes "%20", not "+".
std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    bool unreserved = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                      b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out;
}

std::string_view url_userinfo(std::string_view url) {
  std::size_t scheme_end = url.find("://");
  std::size_t start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  std::size_t end = url.find('/', start);
  std::string_view authority = url.substr(start, end == std::string_view::npos ? url.npos : end - start);
  // The last "@" ends the user-info, so a password that itself holds one is covered whole:
  // "a:b@c@h" gives "a:b@c".
  std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {};
  return authority.substr(0, at);
}

std::string redact_userinfo(std::string_view url) {
  std::string_view info = url_userinfo(url);
  if (info.empty()) return std::string(url);
  std::size_t pos = static_cast<std::size_t>(info.data() - url.data());
  std::string out(url.substr(0, pos));
  out += "***";
  out += url.substr(pos + info.size());
  return out;
}

std::string redact_secret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(secret, pos)) != std::string::npos) {
    text.replace(pos, secret.size(), "***");
    // Steps over the three inserted asterisks; a secret of "*" would otherwise match its own
    // replacement for ever.
    pos += 3;
  }
  return text;
}

}  // namespace harbex_live
