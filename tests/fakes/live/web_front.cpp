#include "tests/fakes/live/web_front.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace velmo::fakes {

namespace {
constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::string WebRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (iequals(n, name)) return v;
  return {};
}

struct FakeWebFront::Impl {
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::thread thread;
  mutable std::mutex mutex;
  Handler handler;
  std::vector<WebRequest> requests;
  bool expect_connect = false;
  std::vector<std::string> connect_requests;

  asio::awaitable<void> serve(tcp::socket socket) {
    if (expect_connect) {
      asio::streambuf preface;
      auto [pec, pn] = co_await asio::async_read_until(socket, preface, "\r\n\r\n", kNoThrow);
      if (pec) co_return;
      std::string request(asio::buffers_begin(preface.data()), asio::buffers_begin(preface.data()) + pn);
      {
        std::lock_guard lock(mutex);
        connect_requests.push_back(request);
      }
      const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
      co_await asio::async_write(socket, asio::buffer(ok), kNoThrow);
    }
    asio::ssl::stream<tcp::socket> stream(std::move(socket), tls);
    auto [hec] = co_await stream.async_handshake(asio::ssl::stream_base::server, kNoThrow);
    if (hec) co_return;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> req;
    auto [rec, n] = co_await http::async_read(stream, buffer, req, kNoThrow);
    if (rec) co_return;
    WebRequest recorded;
    recorded.method = std::string(req.method_string());
    recorded.target = std::string(req.target());
    for (const auto& field : req) recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    Handler h;
    {
      std::lock_guard lock(mutex);
      requests.push_back(recorded);
      h = handler;
    }
    WebResponse answer = h ? h(recorded) : WebResponse{404, {}, "not found"};
    http::response<http::string_body> res;
    res.version(11);
    res.result(static_cast<unsigned>(answer.status));
    for (const auto& [name, value] : answer.headers) res.insert(name, value);
    res.set(http::field::connection, "close");
    res.body() = answer.body;
    res.prepare_payload();
    co_await http::async_write(stream, res, kNoThrow);
    co_await stream.async_shutdown(kNoThrow);
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, socket] = co_await acceptor.async_accept(kNoThrow);
      if (ec) co_return;
      asio::co_spawn(io, serve(std::move(socket)), asio::detached);
    }
  }
};

FakeWebFront::FakeWebFront(const TestCa& ca, bool expect_connect) : impl_(std::make_shared<Impl>()) {
  impl_->expect_connect = expect_connect;
  impl_->tls.use_certificate_chain(asio::buffer(ca.server_cert_pem));
  impl_->tls.use_private_key(asio::buffer(ca.server_key_pem), asio::ssl::context::pem);
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(ep.protocol());
  impl_->acceptor.bind(ep);
  impl_->acceptor.listen();
  asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
  impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
}

FakeWebFront::~FakeWebFront() {
  impl_->io.stop();
  impl_->thread.join();
}

std::uint16_t FakeWebFront::port() const { return impl_->acceptor.local_endpoint().port(); }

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
