/*
 * Accepts TCP connections on loopback and gives each socket to a caller's coroutine, all on one
 * background thread. Construction already binds and listens, `start` begins accepting, and `stop`
 * ends the thread. The TLS context is only prepared here; the handshake is left to the coroutine,
 * which may first read a plain CONNECT request.
 */
#include "tests/fakes/live/tls_listener.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using asio::ip::tcp;

namespace velmo::fakes {

namespace {

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, TlsListener::Serve serve) {
  for (;;) {
    auto [ec, socket] = co_await acceptor.async_accept(kNoThrow);
    if (ec) co_return;
    // Spawned rather than awaited, so a long connection doesn't hold up the next accept.
    asio::co_spawn(acceptor.get_executor(), serve(std::move(socket)), asio::detached);
  }
}

}  // namespace

TlsListener::TlsListener(const TestCa& ca) {
  tls.use_certificate_chain(asio::buffer(ca.server_cert_pem));
  tls.use_private_key(asio::buffer(ca.server_key_pem), asio::ssl::context::pem);
  // Port 0 lets the system choose. As listening starts here, `port()` is valid before `start`, and
  // early clients wait in the backlog.
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  acceptor.open(ep.protocol());
  acceptor.bind(ep);
  acceptor.listen();
}

void TlsListener::start(Serve serve) {
  // The loop is queued before the thread starts, because `io.run()` returns at once when there is
  // no work.
  asio::co_spawn(io, accept_loop(acceptor, std::move(serve)), asio::detached);
  thread = std::thread([this] { io.run(); });
}

void TlsListener::stop() {
  io.stop();
  // The check makes a second call harmless, which matters because the destructor calls `stop` too.
  if (thread.joinable()) thread.join();
}

asio::awaitable<std::optional<std::string>> accept_connect_request(tcp::socket& socket) {
  asio::streambuf preface;
  auto [ec, n] = co_await asio::async_read_until(socket, preface, "\r\n\r\n", kNoThrow);
  if (ec) co_return std::nullopt;
  // `n` ends just after the blank line, while the buffer may hold more bytes, so only the first
  // `n` are copied.
  std::string request(asio::buffers_begin(preface.data()), asio::buffers_begin(preface.data()) + n);
  const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
  co_await asio::async_write(socket, asio::buffer(ok), kNoThrow);
  co_return request;
}

}  // namespace velmo::fakes
