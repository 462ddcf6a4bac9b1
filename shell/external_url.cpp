/*
 * Turns text from a page into a normalised web address and passes it to the system's opener.
 * open_external_url trims the text and calls parse_absolute_url, which cuts an http or https
 * address into user info, host, port, path, query and fragment, puts each into its final form and
 * joins them again. Hosts go through parse_host, which rewrites or refuses them; a failure at any
 * step returns its message and nothing is opened.
 */
#include "shell/external_url.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include <boost/url/grammar/parse.hpp>
#include <boost/url/parse.hpp>

#include "store/text.h"

namespace velmo {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Percent-encodes C0 controls, bytes above "~" and the characters of `extra`.
std::string encode(std::string_view s, std::string_view extra) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // "%" is in none of the callers' `extra` sets, so escapes already present are kept and not
    // doubled: "a b%20c" gives "a%20b%20c".
    if (c <= 0x20 || c > 0x7E || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string percent_decode(std::string_view s) {
  auto hexval = [](char c) -> int {
    if (is_digit(c)) return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "%" without two hex digits after it is copied as it stands: "%41%zz" gives "A%zz".
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hexval(s[i + 1]), lo = hexval(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Resolves "." and ".." segments (also written "%2e").
std::string resolve_dots(std::string_view path) {
  std::vector<std::string> out;
  std::size_t pos = 1;  // path starts with "/"
  bool trailing = false;
  // `<=` lets the empty segment after a final "/" be seen, so "/a/" keeps its slash. A path ending
  // in a dot segment gets its slash from `trailing` instead: "/a/b/.." pops "b" and gives "/a/".
  // At the root ".." has nothing to pop.
  while (pos <= path.size()) {
    auto end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const auto seg = ascii_lower(path.substr(pos, end - pos));
    const bool last = end == path.size();
    if (seg == "." || seg == "%2e") {
      trailing = last;
    } else if (seg == ".." || seg == ".%2e" || seg == "%2e." || seg == "%2e%2e") {
      if (!out.empty()) out.pop_back();
      trailing = last;
    } else {
      out.emplace_back(path.substr(pos, end - pos));
      trailing = false;
    }
    pos = end + 1;
  }
  std::string result;
  for (const auto& seg : out) result += "/" + seg;
  if (trailing || result.empty()) result += "/";
  return result;
}

platform::Result<std::string> domain_to_ascii(const std::string& host) {
  UErrorCode err = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &err);
  if (U_FAILURE(err)) return std::unexpected("invalid international domain name");
  std::string out(host.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const auto n = uidna_nameToASCII_UTF8(idna, host.data(), static_cast<int32_t>(host.size()), out.data(),
                                        static_cast<int32_t>(out.size()), &info, &err);
  uidna_close(idna);
  // Label length limits are not an error for web addresses.
  const auto ignored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
                       UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // ICU reports faulty names in `info.errors` and failures of the call itself, such as too small a
  // buffer, in `err`, so both are tested.
  if (U_FAILURE(err) || (info.errors & ~ignored) != 0) return std::unexpected("invalid international domain name");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

platform::Result<std::string> parse_host(std::string_view raw) {
  if (raw.empty()) return std::unexpected("empty host");
  if (raw.front() == '[') {
    if (raw.back() != ']' || !boost::urls::parse_ipv6_address(raw.substr(1, raw.size() - 2)))
      return std::unexpected("invalid IPv6 address");
    return ascii_lower(raw);
  }
  // Decoding comes before the conversion and the character test, so an escaped delimiter is caught
  // as well: "a%2Fb" becomes "a/b" and is refused.
  auto ascii = domain_to_ascii(percent_decode(raw));
  if (!ascii) return ascii;
  if (ascii->empty()) return std::unexpected("empty host");
  static constexpr std::string_view forbidden = " #%/:<>?@[\\]^|";
  for (unsigned char c : *ascii)
    if (c < 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != std::string_view::npos)
      return std::unexpected("invalid domain character");
  // A name whose last label is numeric is an IPv4 address.
  auto last_dot = ascii->find_last_of('.', ascii->size() >= 2 ? ascii->size() - 2 : 0);
  // The search skips a final dot, so "1.2.3.4." gives "4." here and "4" after the trim below. An
  // all-digit last label commits the whole name to being an IPv4 address, so "example.1" is
  // refused.
  std::string_view last = std::string_view(*ascii).substr(last_dot == std::string::npos ? 0 : last_dot + 1);
  if (last.ends_with('.')) last.remove_suffix(1);
  if (!last.empty() && std::ranges::all_of(last, [](char c) { return is_digit(c); })) {
    std::string_view addr = *ascii;
    if (addr.ends_with('.')) addr.remove_suffix(1);
    auto v4 = boost::urls::parse_ipv4_address(addr);
    if (!v4) return std::unexpected("invalid IPv4 address");
    return v4->to_string();
  }
  return *ascii;
}

}  // namespace

platform::Result<WebUrl> parse_absolute_url(std::string_view input) {
  // Leading and trailing C0 controls and spaces go, and so do tabs and line
  // feeds anywhere.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string text;
  for (char c : input)
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  // A letter-led run up to the first ":" is the scheme, so "localhost:80" parses with scheme
  // "localhost", while "//host/x" has no scheme and fails.
  std::size_t colon = 0;
  if (text.empty() || !is_alpha(text[0])) return std::unexpected("relative URL without a base");
  while (colon < text.size() && (is_alpha(text[colon]) || is_digit(text[colon]) || text[colon] == '+' ||
                                 text[colon] == '-' || text[colon] == '.'))
    ++colon;
  if (colon >= text.size() || text[colon] != ':') return std::unexpected("relative URL without a base");

  WebUrl url;
  url.scheme = ascii_lower(std::string_view(text).substr(0, colon));
  std::string rest = text.substr(colon + 1);
  if (url.scheme != "http" && url.scheme != "https") {
    // Other schemes are kept as written apart from the scheme's case.
    url.href = url.scheme + ":" + encode(rest, "\"<>`");
    return url;
  }

  std::ranges::replace(rest, '\\', '/');
  std::size_t pos = rest.find_first_not_of('/');
  if (pos == std::string::npos) return std::unexpected("empty host");
  const auto auth_end = std::min(rest.find_first_of("/?#", pos), rest.size());
  std::string_view authority = std::string_view(rest).substr(pos, auth_end - pos);
  std::string_view tail = std::string_view(rest).substr(auth_end);

  std::string userinfo;
  // The last "@" ends the user info, and earlier ones are escaped: "a@b@host" gives "a%40b" and
  // "host".
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    userinfo = encode(authority.substr(0, at), "\"#<>?`{}/;=@[\\]^|");
    authority.remove_prefix(at + 1);
  }
  std::string_view host_part = authority;
  std::string_view port_part;
  const auto bracket = authority.rfind(']');
  // A colon counts as the port separator only after any "]", so the colons inside "[::1]" stay in
  // the host while "[::1]:8080" splits off "8080".
  if (auto c = authority.rfind(':');
      c != std::string_view::npos && (bracket == std::string_view::npos || c > bracket)) {
    host_part = authority.substr(0, c);
    port_part = authority.substr(c + 1);
  }
  auto host = parse_host(host_part);
  if (!host) return std::unexpected(host.error());

  std::string port;
  if (!port_part.empty()) {
    if (!std::ranges::all_of(port_part, [](char c) { return is_digit(c); }))
      return std::unexpected("invalid port number");
    // Testing the limit after each digit keeps the sum far below overflow however long the text
    // is. Leading zeros vanish with the conversion: "08080" becomes "8080".
    std::uint32_t value = 0;
    for (char c : port_part) {
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
      if (value > 65535) return std::unexpected("invalid port number");
    }
    const std::uint32_t default_port = url.scheme == "https" ? 443 : 80;
    if (value != default_port) port = std::to_string(value);
  }

  std::string_view path = tail, query, fragment;
  bool has_query = false, has_fragment = false;
  // The fragment is cut off before the query is looked for, so a "?" behind "#" belongs to the
  // fragment. The flags tell an empty part from an absent one, so "/a?" keeps its "?".
  if (auto h = tail.find('#'); h != std::string_view::npos) {
    fragment = tail.substr(h + 1);
    has_fragment = true;
    path = tail.substr(0, h);
  }
  if (auto q = path.find('?'); q != std::string_view::npos) {
    query = path.substr(q + 1);
    has_query = true;
    path = path.substr(0, q);
  }
  // `tail` is empty or starts with "/", "?" or "#", so a non-empty path has the leading "/"
  // resolve_dots relies on, and an empty one becomes "/".
  const std::string encoded_path = resolve_dots(path.empty() ? "/" : encode(path, "\"<>`{}"));

  url.href = url.scheme + "://";
  if (!userinfo.empty()) url.href += userinfo + "@";
  url.href += *host;
  if (!port.empty()) url.href += ":" + port;
  url.href += encoded_path;
  if (has_query) url.href += "?" + encode(query, "\"#<>'");
  if (has_fragment) url.href += "#" + encode(fragment, "\"<>`");
  return url;
}

platform::Result<void> open_external_url(platform::App& app, const std::string& url) {
  auto parsed = parse_absolute_url(trim(url));
  if (!parsed) return std::unexpected(parsed.error());
  // The parser accepts other schemes too, such as "mailto:", so this test alone keeps them from
  // the opener.
  if (parsed->scheme != "https" && parsed->scheme != "http") return std::unexpected("URL harus http atau https.");
  return app.open_url(parsed->href);
}

}  // namespace velmo
