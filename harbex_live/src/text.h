#pragma once
// Small text helpers of the live client: Unicode white-space trimming, the
// user-name cleaning shared by the lookup and the cookie walk, percent-encoding
// of query values, UTF-8 sequence checks and the redaction of credentials in
// proxy addresses.
#include <cstddef>
#include <string>
#include <string_view>

namespace harbex_live {

// Trims Unicode white space (the White_Space property) at both ends.
std::string_view trim_ws(std::string_view text);

// Trimmed of white space, then every leading "@" removed.
std::string_view bare_user_name(std::string_view name);

// True when the text holds a control character (C0, DEL or C1).
bool has_control_chars(std::string_view text);

// The UTF-8 sequence that starts at `text[at]`: the length its lead byte
// announces (0 for a byte that cannot lead one) and how many of its bytes,
// the lead byte included, are valid before the first bad or missing one.
struct Utf8Sequence {
  std::size_t length = 0;
  std::size_t valid = 0;
};
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t at);

// Every byte outside ASCII letters, digits, "-", ".", "_" and "~" becomes
// "%" and two upper-case hexadecimal digits.
std::string percent_encode(std::string_view text);

// The address with the user-info part of its authority replaced by "***",
// so a proxy password never reaches an error text.
std::string redact_userinfo(std::string_view url);

// `text` with every occurrence of `secret` replaced by "***" (no-op for an
// empty secret).
std::string redact_secret(std::string text, std::string_view secret);

// The user-info of a URL's authority ("user:pass" of "http://user:pass@h"),
// empty when there is none.
std::string_view url_userinfo(std::string_view url);

}  // namespace harbex_live
