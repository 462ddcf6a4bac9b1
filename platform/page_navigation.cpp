/*
 * Judges from the text of an address alone whether a window or frame may go there; nothing is
 * resolved or fetched. parts_of splits the address, is_own_page and is_outside_address draw on
 * those parts, and the verdicts are built on these two. The top-frame and child-frame answers are
 * exact opposites for the same home and target.
 */
#include "platform/page_navigation.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/app.h"

namespace velmo::platform {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which plain
// char can hold.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct Parts {
  std::string scheme;     // lower case
  std::string authority;  // lower case, user info dropped
  std::string host;       // lower case, without port and brackets
};

// Scheme, authority and host of an absolute address; an empty scheme when
// `text` is none.
Parts parts_of(std::string_view text) {
  Parts p;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return p;
  p.scheme = lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return p;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  // The last "@" counts, so "u@x@host" leaves "host".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  p.authority = lower(authority);
  std::string_view host = authority;
  if (host.starts_with('[')) {
    // For "[::1]:80" the bracket is found at 4, and the 3 characters from 1 give "::1".
    host = host.substr(1, host.find(']') == std::string_view::npos ? host.size() : host.find(']') - 1);
  } else if (const auto port = host.rfind(':'); port != std::string_view::npos) {
    host = host.substr(0, port);
  }
  p.host = lower(host);
  while (p.host.ends_with('.')) p.host.pop_back();
  return p;
}

bool is_http(const Parts& p) { return p.scheme == "http" || p.scheme == "https"; }

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host.ends_with(".localhost") || host == "::1" || host == "0.0.0.0") return true;
  // The digits-and-dots test keeps a name such as "127.example.com" from passing as loopback.
  return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

bool is_own_page(std::string_view home, std::string_view target) {
  // The closing slash stops a longer host that merely begins like the origin from matching.
  const std::string own = std::string(kAppPageOrigin) + "/";
  if (lower(target.substr(0, own.size())) == own) return true;
  if (home.empty()) return false;
  const Parts h = parts_of(home);
  if (is_http(h)) {
    const Parts t = parts_of(target);
    // The authority includes the port, so another port on the same host is another origin.
    return t.scheme == h.scheme && t.authority == h.authority && !t.authority.empty();
  }
  return target == home;
}

bool is_outside_address(std::string_view target) {
  const Parts p = parts_of(target);
  return is_http(p) && !p.host.empty() && !is_loopback_host(p.host);
}

NavigationVerdict judge_navigation(std::string_view target, bool user_gesture) {
  if (!is_outside_address(target)) return NavigationVerdict::Allow;
  return user_gesture ? NavigationVerdict::OpenOutside : NavigationVerdict::Refuse;
}

bool top_frame_allowed(std::string_view home, std::string_view target) { return is_own_page(home, target); }

bool child_frame_allowed(std::string_view home, std::string_view target) { return !is_own_page(home, target); }

}  // namespace velmo::platform
