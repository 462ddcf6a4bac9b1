/*
 * Builds the accepted Host and Origin values for one port and tests a request's values against
 * them. Whole strings are compared, so "localhost" without its port is refused.
 */
#include "overlay_server/request_origin.h"

#include <algorithm>

#include "store/text.h"

namespace velmo {

LocalOrigins local_origins(std::uint16_t port, std::string_view overlay_host, std::string_view window_page_origin) {
  LocalOrigins o;
  const std::string suffix = ":" + std::to_string(port);
  o.hosts = {"127.0.0.1" + suffix, "localhost" + suffix};
  if (!overlay_host.empty()) o.hosts.push_back(ascii_lower(overlay_host) + suffix);
  // Runs after the overlay host is added, so that host gets an origin too. The window origin
  // follows because it is taken as given, without scheme or port added.
  for (const auto& h : o.hosts) o.origins.push_back("http://" + h);
  if (!window_page_origin.empty()) o.origins.push_back(ascii_lower(window_page_origin));
  return o;
}

bool host_allowed(const LocalOrigins& allowed, std::string_view host_header) {
  return std::any_of(allowed.hosts.begin(), allowed.hosts.end(),
                     [&](const std::string& h) { return iequals_ascii(h, host_header); });
}

bool origin_allowed(const LocalOrigins& allowed, std::string_view origin) {
  return std::any_of(allowed.origins.begin(), allowed.origins.end(),
                     [&](const std::string& o) { return iequals_ascii(o, origin); });
}

bool opaque_origin_allowed(std::string_view method, std::string_view path) {
  if (method != "GET") return false;
  // The joins path must match exactly, while the asset path is a prefix whose final slash keeps
  // out routes that merely begin alike.
  return path == "/api/tiktok/joins" || path.starts_with("/api/overlay-packages/assets/");
}

}  // namespace velmo
