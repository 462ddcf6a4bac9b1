/*
 * Answers HTTPS requests through a replaceable handler, one request per connection. `serve` runs
 * on the listener's I/O thread: optional CONNECT exchange, TLS handshake, one request read and
 * recorded, handler called, response written, connection closed. A failure before the request is
 * complete ends the coroutine without recording a web request. The handler and the records are
 * shared with the test's thread under `mutex`.
 */
#include "tests/fakes/live/web_front.h"

#include "tests/fakes/live/tls_listener.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace velmo::fakes {

namespace {

// The casts matter: `std::tolower` is undefined for negative values, which a plain `char` above
// 0x7F can be.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

std::string WebRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (iequals(n, name)) return v;
  return {};
}

struct FakeWebFront::Impl {
  explicit Impl(const TestCa& ca) : net(ca) {}
  TlsListener net;
  mutable std::mutex mutex;
  Handler handler;
  std::vector<WebRequest> requests;
  bool expect_connect = false;
  std::vector<std::string> connect_requests;

  asio::awaitable<void> serve(tcp::socket socket) {
    if (expect_connect) {
      auto request = co_await accept_connect_request(socket);
      if (!request) co_return;
      // Held just to the end of this block, so the lock isn't kept across the handshake that
      // follows.
      std::lock_guard lock(mutex);
      connect_requests.push_back(std::move(*request));
    }
    asio::ssl::stream<tcp::socket> stream(std::move(socket), net.tls);
    auto [hec] = co_await stream.async_handshake(asio::ssl::stream_base::server, kNoThrow);
    if (hec) co_return;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> req;
    auto [rec, n] = co_await http::async_read(stream, buffer, req, kNoThrow);
    if (rec) co_return;
    WebRequest recorded;
    recorded.method = std::string(req.method_string());
    recorded.target = std::string(req.target());
    for (const auto& field : req)
      recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    Handler h;
    {
      // The request is recorded before the handler runs, so the handler already finds it in
      // `requests()`. The handler is copied and called after the lock is released; otherwise it
      // would deadlock on calling `requests()` or `set_handler`.
      std::lock_guard lock(mutex);
      requests.push_back(recorded);
      h = handler;
    }
    // With no handler set the answer is 404. The handler runs on the I/O thread, so one that
    // blocks holds up the other connections as well.
    WebResponse answer = h ? h(recorded) : WebResponse{404, {}, "not found"};
    http::response<http::string_body> res;
    res.version(11);
    res.result(static_cast<unsigned>(answer.status));
    // `insert` lets a name such as Set-Cookie repeat; the `set` below instead replaces any
    // Connection header the handler gave, as the connection does close.
    for (const auto& [name, value] : answer.headers) res.insert(name, value);
    res.set(http::field::connection, "close");
    res.body() = answer.body;
    // Derives Content-Length from the body, so it must come after the body is assigned.
    res.prepare_payload();
    co_await http::async_write(stream, res, kNoThrow);
    co_await stream.async_shutdown(kNoThrow);
  }
};

FakeWebFront::FakeWebFront(const TestCa& ca, bool expect_connect) : impl_(std::make_shared<Impl>(ca)) {
  impl_->expect_connect = expect_connect;
  // The flag above is set before this starts the I/O thread, which reads it without a lock. The
  // plain pointer avoids an ownership cycle through the listener.
  impl_->net.start([impl = impl_.get()](tcp::socket socket) { return impl->serve(std::move(socket)); });
}

// `net` would otherwise be destroyed last, with its thread still using the mutex and records
// already gone.
FakeWebFront::~FakeWebFront() { impl_->net.stop(); }

std::uint16_t FakeWebFront::port() const { return impl_->net.port(); }

// Takes effect from the next request that reaches the handler lookup; one already being answered
// keeps its own copy.
void FakeWebFront::set_handler(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

std::vector<std::string> FakeWebFront::connect_requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connect_requests;
}

std::vector<WebRequest> FakeWebFront::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

}  // namespace velmo::fakes
