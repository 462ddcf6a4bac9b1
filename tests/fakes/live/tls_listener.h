#pragma once
// What the live-service stand-ins share: a TLS server context holding the
// test CA's server certificate, a listener on a free loopback port whose I/O
// thread runs one coroutine per accepted connection, and the reading of the
// CONNECT request that a forwarding proxy sends first on the plain socket.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "tests/fakes/live/test_ca.h"

namespace velmo::fakes {

// The stand-ins await their I/O with errors given as values, not thrown.
inline constexpr auto kNoThrow = boost::asio::as_tuple(boost::asio::use_awaitable);

struct TlsListener {
  using Serve = std::function<boost::asio::awaitable<void>(boost::asio::ip::tcp::socket)>;

  // Bound to 127.0.0.1 on a free port; accepting starts with `start`.
  explicit TlsListener(const TestCa& ca);
  ~TlsListener() { stop(); }
  TlsListener(const TlsListener&) = delete;
  TlsListener& operator=(const TlsListener&) = delete;

  void start(Serve serve);
  // Ends the I/O thread; call before what the connections use goes away.
  void stop();
  std::uint16_t port() const { return acceptor.local_endpoint().port(); }

  boost::asio::io_context io;
  boost::asio::ssl::context tls{boost::asio::ssl::context::tls_server};
  boost::asio::ip::tcp::acceptor acceptor{io};
  std::thread thread;
};

// Reads the CONNECT request from the plain socket and answers it with 200;
// nothing when the socket fails first.
boost::asio::awaitable<std::optional<std::string>> accept_connect_request(boost::asio::ip::tcp::socket& socket);

}  // namespace velmo::fakes
