/*
 * Decides whether a window showing a given page may call a command. The origin patterns are parsed
 * into a table that gives each listed command a grant for every origin and window pair. A check
 * parses the page address with the same function, so both sides are lowercased, decoded and given
 * default ports alike before they are compared. Whatever finds no grant is refused.
 */
#include "config/access_list.h"

#include <boost/url/parse.hpp>

#include "platform/app.h"
#include "platform/build_settings.h"
#include "store/text.h"

namespace velmo {
namespace {

struct Address {
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;
  std::string path;
};

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return std::nullopt;
}

// Nothing comes back for text that is not an absolute URI. Query and fragment are dropped here, so
// they play no part in matching.
std::optional<Address> parse_address(std::string_view text) {
  auto u = boost::urls::parse_uri(text);
  if (!u) return std::nullopt;
  Address a;
  a.scheme = ascii_lower(u->scheme());
  a.host = ascii_lower(u->encoded_host().decode());
  if (u->has_port()) {
    // port_number() gives 0 for a port that does not fit 16 bits, so ":99999" is refused here
    // while a literal ":0" passes.
    if (u->port().empty() || (u->port_number() == 0 && u->port() != "0")) return std::nullopt;
    a.port = u->port_number();
  } else {
    a.port = default_port(a.scheme);
  }
  a.path = u->encoded_path().decode();
  return a;
}

bool path_matches(std::string_view pattern, std::string_view path) {
  if (pattern.empty() || pattern == "/" || pattern == "/*") return true;
  if (pattern.ends_with('*')) return path.starts_with(pattern.substr(0, pattern.size() - 1));
  return path == pattern;
}

}  // namespace

std::vector<std::string> granted_origins(std::string_view overlay_host) {
  std::vector<std::string> out = {std::string(platform::kAppPageOrigin) + "/*"};
  if (kDevelopmentBuild) out.push_back(kDevServerOrigin);
  out.push_back("http://127.0.0.1:18991/*");
  out.push_back("http://localhost:18991/*");
  if (!overlay_host.empty()) out.push_back("http://" + std::string(overlay_host) + ":18991/*");
  return out;
}

AccessList build_access_list(std::string_view overlay_host) {
  AccessList list;
  for (const auto& text : granted_origins(overlay_host)) {
    auto a = parse_address(text);
    if (!a || a->host.empty()) continue;  // a host name that is no host grants nothing
    // Grants hold indexes into this vector, so it must be complete before the grants are made and
    // keep its order afterwards.
    list.origins.push_back({a->scheme, a->host, a->port, a->path, text});
  }
  auto grant = [&](std::string_view command) {
    auto& entries = list.commands[std::string(command)];
    for (std::size_t o = 0; o < list.origins.size(); ++o)
      for (auto w : kGrantedWindows) entries.push_back({o, std::string(w)});
  };
  for (auto c : kOwnCommands) grant(c);
  for (auto c : kShellCommands) grant(c);
  return list;
}

const AccessList& access_list() {
  // Built once, so a later change of the host name would not reach it.
  static const AccessList list = build_access_list(build_settings().overlay_host_name);
  return list;
}

bool access_allows(const AccessList& list, std::string_view label, std::string_view page_url,
                   std::string_view command) {
  auto it = list.commands.find(command);
  if (it == list.commands.end()) return false;
  auto page = parse_address(page_url);
  if (!page || page->host.empty()) return false;
  for (const auto& g : it->second) {
    if (g.window != label) continue;
    const auto& o = list.origins[g.origin];
    if (o.scheme == page->scheme && o.host == page->host && o.port == page->port && path_matches(o.path, page->path))
      return true;
  }
  return false;
}

}  // namespace velmo
