/*
 * Speaks the JSON message exchange of obs-websocket over a plain WebSocket on loopback. Each
 * connection gets a greeting, may be asked to prove it knows the password, and then has its
 * requests recorded and answered with canned data. The `serve` coroutines share one I/O thread,
 * and the test's thread reads their records and counters under `mutex`, with `changed` waking
 * `wait_until`. The password and scene names are fixed before that thread starts, so they are read
 * without the lock.
 */
#include "tests/fakes/obs/obs_server.h"

#include <openssl/evp.h>

#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;
using Json = nlohmann::json;

namespace velmo::fakes {

namespace {

constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

std::string base64(const unsigned char* bytes, std::size_t size) {
  // Every 3 bytes, or part of 3, give 4 characters: 16 bytes need 4 * 6 = 24 and a 32-byte digest
  // 4 * 11 = 44. The terminating zero that `EVP_EncodeBlock` adds lands on the string's own
  // terminator.
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Base64 of the SHA-256 of `text`, the step the protocol's authentication repeats.
std::string sha256_base64(const std::string& text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
  return base64(digest.data(), size);
}

std::string random_base64() {
  std::random_device device;
  std::array<unsigned char, 16> bytes{};
  // Keeps the low byte of each draw.
  for (auto& b : bytes) b = static_cast<unsigned char>(device());
  return base64(bytes.data(), bytes.size());
}

}  // namespace

struct FakeObsServer::Impl {
  std::string password;
  std::vector<std::string> scenes;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<ObsRequest> requests;
  std::size_t connections = 0;
  std::size_t identified = 0;
  std::size_t refused = 0;

  // Runs `f` under the lock and wakes waiters after releasing it. `f` must not lock the mutex
  // again.
  template <class F>
  void update(F&& f) {
    {
      std::lock_guard lock(mutex);
      f();
    }
    changed.notify_all();
  }

  // Gives the data for the request types it knows and null for others; `serve` then leaves
  // `responseData` out. With scenes "A" and "B" the current scene is "A", and with none it is an
  // empty string.
  Json answer_data(const std::string& type) const {
    if (type == "GetVersion") return {{"obsVersion", "30.0.0"}, {"obsWebSocketVersion", "5.0.0"}, {"rpcVersion", 1}};
    if (type == "GetSceneList") {
      Json list = Json::array();
      for (const auto& name : scenes) list.push_back({{"sceneName", name}});
      return {{"scenes", list}, {"currentProgramSceneName", scenes.empty() ? "" : scenes.front()}};
    }
    return nullptr;
  }

  asio::awaitable<void> serve(tcp::socket socket) {
    websocket::stream<tcp::socket> ws(std::move(socket));
    // The pages' client asks for the JSON subprotocol and refuses an answer without it.
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::sec_websocket_protocol, "obswebsocket.json"); }));
    auto [aec] = co_await ws.async_accept(kNoThrow);
    if (aec) co_return;
    std::size_t index = 0;
    // Counted only once the WebSocket handshake has succeeded. The first connection gets index 0,
    // which marks its requests in the record.
    update([&] { index = connections++; });
    ws.text(true);

    // Fresh for each connection, so an answer computed for one doesn't fit another.
    const std::string salt = random_base64();
    const std::string challenge = random_base64();
    Json hello = {{"op", 0}, {"d", {{"obsWebSocketVersion", "5.0.0"}, {"rpcVersion", 1}}}};
    // An empty password leaves this key out, which tells the client not to authenticate; the check
    // further down is skipped too.
    if (!password.empty()) hello["d"]["authentication"] = {{"salt", salt}, {"challenge", challenge}};
    std::string out = hello.dump();
    if (auto [ec, n] = co_await ws.async_write(asio::buffer(out), kNoThrow); ec) co_return;

    // Handles one message fully before reading the next, so answers keep the order of the requests
    // and two writes never overlap on the stream.
    for (;;) {
      beast::flat_buffer buffer;
      auto [rec, rn] = co_await ws.async_read(buffer, kNoThrow);
      if (rec) co_return;
      // The `false` turns parse errors into a discarded value instead of an exception. That isn't
      // an object, so the next line ignores the message and the connection stays open.
      const Json message = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
      if (!message.is_object() || !message.contains("op") || !message.contains("d")) continue;
      const Json& d = message["d"];
      // A value that isn't an integer becomes -1, which matches no branch and is ignored.
      const int op = message["op"].is_number_integer() ? message["op"].get<int>() : -1;
      if (op == 1) {
        if (!password.empty()) {
          // The client must build the same value in the same order: hash password plus salt,
          // encode as base64, append the challenge, then hash and encode again.
          const std::string expected = sha256_base64(sha256_base64(password + salt) + challenge);
          if (d.value("authentication", std::string()) != expected) {
            update([&] { ++refused; });
            // The code is cast because Beast's enum has no name for 4009. The refusal is counted
            // before the close is sent, so a client that has seen the close finds the counter
            // already raised.
            co_await ws.async_close(
                websocket::close_reason(static_cast<websocket::close_code>(4009), "Authentication failed."), kNoThrow);
            co_return;
          }
        }
        update([&] { ++identified; });
        out = Json{{"op", 2}, {"d", {{"negotiatedRpcVersion", 1}}}}.dump();
        if (auto [ec, n] = co_await ws.async_write(asio::buffer(out), kNoThrow); ec) co_return;
        continue;
      }
      if (op != 6) continue;
      const std::string type = d.value("requestType", std::string());
      // Missing data, or data that isn't an object, is recorded as an empty object.
      Json data = d.contains("requestData") && d["requestData"].is_object() ? d["requestData"] : Json::object();
      // Recorded before the answer goes out, so a client holding the answer can rely on the
      // request being in `requests()`.
      update([&] { requests.push_back({type, data, index}); });
      // Types without canned data are reported as successful too. The request's id is echoed
      // unchanged, so the client can match the answer to its request.
      Json response = {{"op", 7},
                       {"d",
                        {{"requestType", type},
                         {"requestId", d.contains("requestId") ? d["requestId"] : Json("")},
                         {"requestStatus", {{"result", true}, {"code", 100}}}}}};
      if (Json extra = answer_data(type); !extra.is_null()) response["d"]["responseData"] = std::move(extra);
      out = response.dump();
      if (auto [ec, n] = co_await ws.async_write(asio::buffer(out), kNoThrow); ec) co_return;
    }
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, socket] = co_await acceptor.async_accept(kNoThrow);
      if (ec) co_return;
      // Each connection has its own coroutine, so one waiting for messages doesn't keep others
      // from being accepted.
      asio::co_spawn(io, serve(std::move(socket)), asio::detached);
    }
  }
};

FakeObsServer::FakeObsServer(std::string password, std::vector<std::string> scenes) : impl_(std::make_shared<Impl>()) {
  impl_->password = std::move(password);
  impl_->scenes = std::move(scenes);
  const tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(loopback.protocol());
  impl_->acceptor.bind(loopback);
  impl_->acceptor.listen();
  // Queued before the thread starts, since `run()` would return immediately without work.
  // Listening has begun by then, so `port()` is usable as soon as the constructor returns.
  asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

// The join is required: destroying a `std::thread` that is still joinable terminates the program.
FakeObsServer::~FakeObsServer() {
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::uint16_t FakeObsServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::vector<ObsRequest> FakeObsServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t FakeObsServer::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

std::size_t FakeObsServer::identified() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->identified;
}

std::size_t FakeObsServer::refused_identify() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->refused;
}

// `pred` runs with the mutex held, so it must not call the getters above, which lock it too. It is
// tried again after changes to the counters as well as after new requests.
bool FakeObsServer::wait_until(const std::function<bool(const std::vector<ObsRequest>&)>& pred,
                               std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return pred(impl_->requests); });
}

}  // namespace velmo::fakes
