#pragma once
// Who may talk to the local server. Loopback alone does not keep other web
// pages out: a page elsewhere can aim a browser at 127.0.0.1 or rebind its own
// host name to it. So a request must name the server itself in its Host
// header, and a request that carries an Origin must come from the server's
// own origins or from the desktop windows' pages.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct LocalOrigins {
  std::vector<std::string> hosts;    // "127.0.0.1:18991", "localhost:18991", "<overlay host>:18991"
  std::vector<std::string> origins;  // "http://" + each host, and the windows' page origin
};

LocalOrigins local_origins(std::uint16_t port, std::string_view overlay_host, std::string_view window_page_origin);

// Host names and origins compare without regard to ASCII case.
bool host_allowed(const LocalOrigins& allowed, std::string_view host_header);
bool origin_allowed(const LocalOrigins& allowed, std::string_view origin);

// Whether a page without an origin of its own (Origin "null": an overlay
// package runs in a sandboxed frame) may make this request: only reading a
// package's own files and the live joins, which change nothing and hold
// nothing secret. Every other route refuses such a page.
bool opaque_origin_allowed(std::string_view method, std::string_view path);

}  // namespace velmo
