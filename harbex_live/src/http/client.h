#pragma once
// The HTTPS requests of the live client (room lookup and session cookie) on
// libcurl. A request runs on a thread of its own (request_threads.h) so the
// caller's coroutine only waits; an `AbortSignal` ends a running request at
// once (its sockets are shut down), which is how dropping a stream stops a
// cookie fetch.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "harbex_live/src/config.h"
#include "harbex_live/src/errors.h"

namespace harbex_live {

// Shared between a task and the requests it runs: once raised, running
// requests end and new ones fail at once.
class AbortSignal {
 public:
  void raise();
  bool raised() const { return raised_.load(std::memory_order_acquire); }
  // Socket bookkeeping for the requests (called from libcurl's callbacks).
  bool add_socket(int fd);
  void remove_socket(int fd);

 private:
  std::atomic<bool> raised_{false};
  std::mutex mutex_;
  std::vector<int> sockets_;
};

struct HttpClientOptions {
  std::string user_agent;
  std::vector<std::string> default_headers;  // "Name: value", in order
  std::optional<std::string> proxy;
  Duration timeout = std::chrono::seconds(10);
  bool follow_redirects = true;
  const LiveServiceSettings* service = nullptr;  // redirects and trust anchors
};

struct HttpResponse {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received
  std::string body;
};

// What a failed request reports: libcurl's text, proxy credentials removed.
struct HttpFailure {
  std::string text;
};

// A validated client configuration ("the client" of the lookup and the cookie
// walk): gives Http for a user agent that is no header value or a proxy
// address the client cannot take.
LiveResult<HttpClientOptions> make_http_client(HttpClientOptions options);

// One GET request. With `read_body` false the body is not fetched.
boost::asio::awaitable<std::expected<HttpResponse, HttpFailure>> http_get(const HttpClientOptions& client,
                                                                          std::string url, bool read_body,
                                                                          std::shared_ptr<AbortSignal> abort = nullptr);

// True when every byte is a tab or visible ASCII, space or a byte >= 0x80:
// what an HTTP header value may hold.
bool valid_header_value(std::string_view value);

// The status as the HTTP library prints it: "200 OK", "302 Found".
std::string status_text(long status);

}  // namespace harbex_live
