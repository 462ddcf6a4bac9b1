#pragma once
// One HTTP exchange on libcurl, shared by every HTTP client of the program
// (cloud, AI classifier, sound and thumbnail fetches, the live client): the
// handle's set-up, the reply's capture and the limits live here once. Each
// client keeps its own meaning: it reads the plain reply below and turns a
// failure into its own error and text.
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo::platform {

// Response header fields of one response head, in the order received: the
// name as sent, the value without the blanks around it.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

struct HttpLimits {
  std::chrono::milliseconds total_timeout{0};    // the whole exchange; 0: none
  std::chrono::milliseconds connect_timeout{0};  // each connection; 0: libcurl's own
  std::size_t max_body_bytes = 0;                // past it the transfer ends; 0: no cap
  // Also refuse up front a body whose declared length passes the cap (a
  // libcurl failure, before a byte of it is read).
  bool refuse_declared_oversize = false;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<std::string> headers;  // "Name: value" lines, in order
  std::string body;                  // sent as is by a POST
  std::optional<std::string> user_agent;
  // Schemes the request and every redirect may use: http and https, or https
  // only. No other scheme is ever reached.
  bool https_only = false;
  bool follow_redirects = false;
  long max_redirects = 0;
  HttpLimits limits;
  std::optional<std::string> proxy;     // unset: the environment's; "": none at all
  std::vector<std::string> connect_to;  // libcurl's "host:port:to_host:to_port" entries

  // Optional hooks; each is called on the thread running the exchange.
  // Set: every connection (to the first host, each redirect's or a proxy)
  // goes only to an address it allows, judged on the address really used.
  std::function<bool(const sockaddr* address, socklen_t length)> address_allowed;
  // Set: prepares each TLS context (an OpenSSL SSL_CTX*); false fails it.
  std::function<bool(void* tls_context)> tune_tls;
  // Set: told of each socket opened (false closes it and fails the
  // connection) and closed.
  std::function<bool(int fd)> on_socket_open;
  std::function<void(int fd)> on_socket_close;
  // Set: asked while the exchange runs; true ends it at once.
  std::function<bool()> stop_requested;
  // Set: asked once before the first byte of the body with the final
  // response's status and head; false ends the transfer there.
  std::function<bool(long status, const HttpHeaders& headers)> accept_body;
};

// How the exchange ended.
enum class HttpEnd {
  Complete,  // the whole reply was read
  Stopped,   // `accept_body` declined the body
  TooLarge,  // the body passed `max_body_bytes`
  Failed,    // see the fault and the text
};

enum class HttpFault {
  None,
  NoClient,  // the handle or the request headers could not be built
  Protocol,  // a scheme other than the allowed ones (also by a redirect)
  TimedOut,
  Other,
};

struct HttpReply {
  HttpEnd end = HttpEnd::Complete;
  HttpFault fault = HttpFault::None;
  std::string error_text;  // when Failed: libcurl's own text, or the set-up's
  long status = 0;         // of the latest response, 0 when none came
  HttpHeaders headers;     // of the latest response head
  std::string body;
};

// Runs the exchange to its end on the calling thread.
HttpReply run_http_request(const HttpRequest& request);

// The value of the last header field of that name (any ASCII case, blanks
// around the name ignored), without blanks or line ends around it.
std::optional<std::string> http_header_value(const HttpHeaders& headers, std::string_view name);

}  // namespace velmo::platform
