/*
 * Plays scripted WebSocket sessions over TLS. The listener runs `serve` as a coroutine on its
 * single I/O thread for each accepted socket: it takes a script, does the TLS handshake, records
 * the upgrade request, then refuses it or accepts it and plays the steps while `read_frames`
 * gathers what the client sends. The test's thread meets these coroutines only through the state
 * in `Impl`, guarded by `mutex`, and `changed` wakes `wait_until` when a record changes. A script
 * must be added before the connection meant to play it is accepted.
 */
#include "tests/fakes/live/push_server.h"

#include "tests/fakes/live/tls_listener.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <set>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;

namespace velmo::fakes {

namespace {
using Ws = websocket::stream<asio::ssl::stream<tcp::socket>>;
}  // namespace

struct FakePushServer::Impl {
  explicit Impl(const TestCa& ca) : net(ca) {}
  // Declared first and so destroyed last, after the mutex and the records. That is why the
  // server's destructor stops it explicitly instead of leaving it to the listener's own
  // destructor.
  TlsListener net;
  // Read without the lock by `serve`, so it must be set before the I/O thread starts.
  bool expect_connect = false;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<PushScript> scripts;
  // Index of the next unplayed script. Played scripts stay in the vector; only this index moves.
  std::size_t next_script = 0;
  PushScript fallback;
  std::vector<PushConnection> connections;
  // Names are never removed, so a signal given before a script reaches its waiting step still
  // counts.
  std::set<std::string> signals;

  // Changes one connection's record under the lock, then wakes waiters after releasing it. Callers
  // pass an index, not a reference, because a new connection can make the vector reallocate. `f`
  // runs with the mutex held and must not take it again.
  template <class F>
  void update(std::size_t index, F&& f) {
    {
      std::lock_guard lock(mutex);
      f(connections[index]);
    }
    changed.notify_all();
  }

  std::size_t frames_of(std::size_t index) {
    std::lock_guard lock(mutex);
    return connections[index].frames.size();
  }
  bool signalled(const std::string& name) {
    std::lock_guard lock(mutex);
    return signals.contains(name);
  }
  bool ended(std::size_t index) {
    std::lock_guard lock(mutex);
    return connections[index].ended;
  }

  // Runs beside `serve` for the whole life of an upgraded connection and is what notices that the
  // client has gone. It shares ownership of the stream, so the stream outlives `serve` when that
  // returns first, as after a Close step.
  asio::awaitable<void> read_frames(std::shared_ptr<Ws> ws, std::size_t index) {
    for (;;) {
      beast::flat_buffer buffer;
      auto [ec, n] = co_await ws->async_read(buffer, kNoThrow);
      if (ec) {
        update(index, [&](PushConnection& c) {
          c.ended = true;
          // Beast reports `closed` after a WebSocket close handshake; a connection that is simply
          // cut gives another error and leaves this flag false.
          if (ec == websocket::error::closed) c.close_frame_received = true;
        });
        co_return;
      }
      // Text messages are read but not recorded, so they don't count towards an AwaitFrames step.
      if (ws->got_binary()) {
        std::string frame = beast::buffers_to_string(buffer.data());
        update(index, [&](PushConnection& c) { c.frames.push_back(std::move(frame)); });
      }
    }
  }

  // Polls every millisecond by awaiting a timer. Blocking on the condition variable here would
  // stop the one I/O thread, and with it the reads that make the condition true.
  asio::awaitable<void> poll_until(std::function<bool()> done) {
    asio::steady_timer timer(net.io);
    while (!done()) {
      timer.expires_after(std::chrono::milliseconds(1));
      co_await timer.async_wait(kNoThrow);
    }
  }

  asio::awaitable<void> serve(tcp::socket socket) {
    std::size_t index = 0;
    PushScript script;
    {
      // The index and the script are taken under one lock. With two scripts added, connections 0
      // and 1 play them and connection 2 plays the fallback, which by default accepts the upgrade
      // and holds the connection open.
      std::lock_guard lock(mutex);
      index = connections.size();
      connections.emplace_back();
      script = next_script < scripts.size() ? scripts[next_script++] : fallback;
    }
    changed.notify_all();

    if (expect_connect) {
      // This exchange is in plain text and must finish before the TLS stream takes over the
      // socket.
      auto request = co_await accept_connect_request(socket);
      if (!request) co_return update(index, [](PushConnection& c) { c.ended = true; });
      update(index, [&](PushConnection& c) { c.connect_request = std::move(*request); });
    }

    auto ws = std::make_shared<Ws>(std::move(socket), net.tls);
    auto [hec] = co_await ws->next_layer().async_handshake(asio::ssl::stream_base::server, kNoThrow);
    if (hec) co_return update(index, [](PushConnection& c) { c.ended = true; });
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    // The upgrade request is read as ordinary HTTP over TLS, so that it can be recorded and
    // refused with any status before WebSocket takes part.
    auto [rec, rn] = co_await http::async_read(ws->next_layer(), buffer, req, kNoThrow);
    if (rec) co_return update(index, [](PushConnection& c) { c.ended = true; });
    update(index, [&](PushConnection& c) {
      c.target = std::string(req.target());
      for (const auto& field : req)
        c.upgrade_headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    });

    if (script.refuse) {
      http::response<http::string_body> res;
      res.version(11);
      res.result(static_cast<unsigned>(script.refuse_status));
      // `insert` keeps repeated header names as separate fields, where `set` would replace the
      // earlier one.
      for (const auto& [name, value] : script.refuse_headers) res.insert(name, value);
      res.prepare_payload();
      co_await http::async_write(ws->next_layer(), res, kNoThrow);
      co_await ws->next_layer().async_shutdown(kNoThrow);
      co_return update(index, [](PushConnection& c) { c.ended = true; });
    }

    // The request is already off the wire, so it is passed in; the overload without it would wait
    // for another one.
    auto [aec] = co_await ws->async_accept(req, kNoThrow);
    if (aec) co_return update(index, [](PushConnection& c) { c.ended = true; });
    ws->binary(true);
    update(index, [](PushConnection& c) { c.upgraded = true; });
    // Started before the first step, so that frames are recorded and pings and closes handled even
    // while the script pauses or waits.
    asio::co_spawn(net.io, read_frames(ws, index), asio::detached);

    for (const PushStep& step : script.steps) {
      if (ended(index)) co_return;
      switch (step.kind) {
        case PushStep::Binary:
          ws->binary(true);
          co_await ws->async_write(asio::buffer(step.data), kNoThrow);
          break;
        case PushStep::Text:
          ws->text(true);
          co_await ws->async_write(asio::buffer(step.data), kNoThrow);
          // Back to binary, the mode chosen after the upgrade, because the setting lasts beyond
          // one message.
          ws->binary(true);
          break;
        case PushStep::Ping:
          // `ping_data` holds at most 125 bytes, the WebSocket limit for a control frame.
          co_await ws->async_ping(websocket::ping_data(step.data.c_str(), step.data.size()), kNoThrow);
          break;
        case PushStep::Close:
          co_await ws->async_close(websocket::close_code::normal, kNoThrow);
          co_return;
        case PushStep::Pause: {
          asio::steady_timer timer(net.io);
          timer.expires_after(step.pause);
          co_await timer.async_wait(kNoThrow);
          break;
        }
        case PushStep::AwaitFrames:
          // Counts frames since the connection began, not since the last step: waiting for 2 and
          // later for 3 needs just one more. It also ends when the client goes, so the script
          // can't hang.
          co_await poll_until([this, index, n = step.frames] { return frames_of(index) >= n || ended(index); });
          break;
        case PushStep::AwaitSignal:
          // `step` can be held by reference because `script` lives in this coroutine's frame,
          // which stays alive during the wait.
          co_await poll_until([this, index, &step] { return signalled(step.data) || ended(index); });
          break;
        case PushStep::Drop: {
          boost::system::error_code ignored;
          // Cuts the TCP socket beneath TLS and WebSocket, so the client gets neither a close
          // frame nor a TLS shutdown. The pending read in `read_frames` then fails and marks the
          // connection ended.
          beast::get_lowest_layer(*ws).shutdown(tcp::socket::shutdown_both, ignored);
          beast::get_lowest_layer(*ws).close(ignored);
          co_return;
        }
        case PushStep::Hold:
          co_await poll_until([this, index] { return ended(index); });
          co_return;
      }
    }
    co_await poll_until([this, index] { return ended(index); });
  }
};

FakePushServer::FakePushServer(const TestCa& ca, bool expect_connect) : impl_(std::make_shared<Impl>(ca)) {
  impl_->expect_connect = expect_connect;
  // Captures a plain pointer: the listener inside `Impl` keeps this function, so a shared pointer
  // would make `Impl` own itself and never be freed.
  impl_->net.start([impl = impl_.get()](tcp::socket socket) { return impl->serve(std::move(socket)); });
}

// Joins the I/O thread first, so no coroutine can touch the records while they are destroyed.
FakePushServer::~FakePushServer() { impl_->net.stop(); }

std::uint16_t FakePushServer::port() const { return impl_->net.port(); }

void FakePushServer::add(PushScript script) {
  std::lock_guard lock(impl_->mutex);
  impl_->scripts.push_back(std::move(script));
}

void FakePushServer::set_fallback(PushScript script) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(script);
}

// Doesn't notify `changed`: waiting scripts poll for the name, and the predicate of `wait_until`
// sees only connections.
void FakePushServer::signal(const std::string& name) {
  std::lock_guard lock(impl_->mutex);
  impl_->signals.insert(name);
}

std::vector<PushConnection> FakePushServer::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

std::size_t FakePushServer::accepted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections.size();
}

// `pred` runs with the mutex held, so it must use its argument and not call `connections()` or
// `accepted()`, which would lock again. On timeout the result is what `pred` gives at that moment.
bool FakePushServer::wait_until(const std::function<bool(const std::vector<PushConnection>&)>& pred,
                                std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, limit, [&] { return pred(impl_->connections); });
}

}  // namespace velmo::fakes
