#include "overlay_server/server.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "overlay_server/local_api.h"
#include "overlay_server/local_server_state.h"
#include "overlay_server/page_serving.h"
#include "overlay_server/reply_writer.h"
#include "overlay_server/request_origin.h"
#include "overlay_server/request_reader.h"
#include "overlay_server/runtime_clients.h"
#include "overlay_server/server_status.h"
#include "platform/build_settings.h"
#include "routes/request_helpers.h"

namespace velmo {

namespace asio = boost::asio;
using asio::ip::tcp;

struct OverlayServerContext {
  OverlayServerContext(platform::App& a, OverlayServerConfig c)
      : app(a), config(std::move(c)), workers(static_cast<std::size_t>(std::max(config.workers, 1))) {}

  platform::App& app;
  OverlayServerConfig config;
  std::shared_ptr<LocalServerState> state;
  std::atomic<std::int64_t> own_counter{0};
  std::atomic<std::int64_t>* active = &own_counter;  // the state's counter once registered
  LocalOrigins origins;
  // One lane per server thread: an event loop of its own with an acceptor
  // on the shared listening socket. A connection stays on the lane that
  // accepted it until its reply is written or it goes to a worker, so no
  // server thread ever waits for another.
  struct Lane {
    asio::io_context io{1};  // run by one thread
    std::optional<tcp::acceptor> acceptor;
  };
  std::vector<std::unique_ptr<Lane>> lanes;
  // A failing accept is logged once per run of the same failure, whichever
  // lane meets it; `accept_trouble` tells a lane whose accept succeeded, or
  // which is about to serve a request, that a run of failures is to be ended
  // or a line is still to be written.
  std::mutex accept_failure_lock;
  std::string accept_failing, accept_unlogged;
  std::atomic<bool> accept_trouble{false};
  // Complete requests are served here; routes may block.
  asio::thread_pool workers;
  std::thread thread;  // runs server_main; joined by OverlayServerHandle::stop()
  std::promise<std::optional<std::uint16_t>> listening;
  std::shared_future<std::optional<std::uint16_t>> listening_result = listening.get_future().share();
};

namespace {

using Ctx = std::shared_ptr<OverlayServerContext>;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using namespace asio::experimental::awaitable_operators;
constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

std::string endpoint_text(const tcp::endpoint& e) { return e.address().to_string() + ":" + std::to_string(e.port()); }

// Half-closes, drops what the peer may still have sent (so the close does not
// turn into a reset that could cost the peer our reply), and closes.
void close_connection(int fd) {
  ::shutdown(fd, SHUT_WR);
  char buf[4096];
  for (int i = 0; i < 16; ++i) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) break;
  }
  ::close(fd);
}

LocalHttpResponse refusal(std::uint16_t status, const char* reason, const char* code) {
  return json_http_response(status, reason, nlohmann::json{{"error", code}, {"ok", false}});
}

// Answers a connection the server refuses from the server thread: the reply
// is small and the socket fresh, so one write that does not wait suffices.
void refuse(int fd, const LocalHttpResponse& reply) {
  write_local_http_response(fd, "GET", reply, {}, milliseconds(0));
  close_connection(fd);
}

void refuse_busy(int fd) {
  refuse(fd, json_http_response(503, "Service Unavailable", nlohmann::json{{"error", "overlay-server-busy"}}));
}

// Counts a connection as open from its acceptance until it is closed.
struct OpenConnection {
  Ctx ctx;
  explicit OpenConnection(Ctx c) : ctx(std::move(c)) {}
  OpenConnection(const OpenConnection&) = delete;
  OpenConnection& operator=(const OpenConnection&) = delete;
  ~OpenConnection() { ctx->active->fetch_sub(1); }
};

// A request whose head and body have arrived and passed the Host and Origin
// checks, with what the runtime-client registry records of its connection.
struct ReadRequest {
  LocalHttpRequest request;
  std::string allow_origin;
  std::string peer_addr = "unknown";
  std::string peer_ip = "unknown";
  std::string local_addr = "127.0.0.1:18991";
};

// The reply to one complete request: records the caller, runs the route
// table and the page fall-backs.
LocalHttpResponse local_reply(OverlayServerContext& ctx, const ReadRequest& read) {
  const auto& request = read.request;
  record_runtime_client_request(ctx.app, request, read.peer_addr, read.peer_ip, read.local_addr);
  auto reply = local_api_response(ctx.app, request);
  // A path under "/api/" is never answered with a page.
  if (!reply && request.path.starts_with("/api/")) reply = api_not_found_response();
  if (!reply && request.method == "GET" && request.path.starts_with("/overlay/package/") && ctx.config.package_shell) {
    reply = ctx.config.package_shell(ctx.app, request);
  }
  if (!reply) reply = embedded_page_response(ctx.config.pages ? *ctx.config.pages : embedded_pages(), request);
  return std::move(*reply);
}

// Whether a request is answered from memory without waiting on anything
// (the database, a file, another service or program): OPTIONS, the
// runtime-client list and the embedded pages. No route of the table lies
// outside "/api/", so a path there is a page unless the package shell
// answers it. These are served on the thread that read them; every other
// request goes to a worker, where a route may block.
bool answered_from_memory(const LocalHttpRequest& request) {
  if (request.method == "OPTIONS") return true;
  if (request.path.starts_with("/api/")) return request.method == "GET" && request.path == "/api/runtime/clients";
  return !request.path.starts_with("/overlay/package/");
}

void serve_on_worker(const Ctx& ctx, int fd, std::shared_ptr<ReadRequest> read, std::shared_ptr<OpenConnection> open) {
  asio::post(ctx->workers, [ctx, fd, read = std::move(read), open = std::move(open)] {
    try {
      const auto reply = local_reply(*ctx, *read);
      write_local_http_response(fd, read->request.method, reply, read->allow_origin, ctx->config.send_timeout);
    } catch (...) {
      // A failing route must not take the server down; the peer sees the
      // connection close without a reply.
    }
    close_connection(fd);
  });
}

// Answers a request served from memory on the reading thread: the reply is
// written at once as far as the socket takes it, the rest without blocking
// the thread, within the send time-out.
asio::awaitable<void> serve_here(Ctx ctx, tcp::socket& socket, const ReadRequest& read) {
  LocalHttpResponse reply;
  try {
    reply = local_reply(*ctx, read);
  } catch (...) {
    co_return;  // as on a worker: closed without a reply
  }
  const std::string head = local_http_response_head(reply, read.allow_origin);
  const std::size_t body_size = read.request.method == "HEAD" ? 0 : reply.body.size();
  std::array<asio::const_buffer, 2> parts{asio::buffer(head), asio::buffer(reply.body.data(), body_size)};
  boost::system::error_code ec;
  const std::size_t sent = asio::write(socket, parts, asio::transfer_all(), ec);
  if (ec == asio::error::would_block || ec == asio::error::try_again) {
    std::size_t done = sent;
    const auto past_sent = [&done](asio::const_buffer part) {
      const std::size_t n = std::min(done, part.size());
      done -= n;
      return part + n;
    };
    const std::array<asio::const_buffer, 2> left{past_sent(parts[0]), past_sent(parts[1])};
    asio::steady_timer timer(socket.get_executor());
    timer.expires_after(ctx->config.send_timeout);
    co_await (asio::async_write(socket, left, kNoThrow) || timer.async_wait(kNoThrow));
  }
}

// The refusal for a head whose Host or Origin is not ours, or nothing.
std::optional<LocalHttpResponse> check_caller(const OverlayServerContext& ctx, const LocalHttpRequest& head,
                                              std::string& allow_origin) {
  const auto host = head.headers.find("host");
  if (host == head.headers.end() || !host_allowed(ctx.origins, host->second))
    return refusal(403, "Forbidden", "forbidden-host");
  if (const auto origin = head.headers.find("origin"); origin != head.headers.end()) {
    const bool opaque_reader = origin->second == "null" && opaque_origin_allowed(head.method, head.path);
    if (!opaque_reader && !origin_allowed(ctx.origins, origin->second))
      return refusal(403, "Forbidden", "forbidden-origin");
    allow_origin = origin->second;
  }
  return std::nullopt;
}

// Writes the log line of a failing accept that could not be written yet (out
// of descriptors the log itself cannot be opened). Called under the lock.
void flush_accept_log(OverlayServerContext& ctx) {
  if (!ctx.accept_unlogged.empty() && append_overlay_server_log(ctx.app, "incoming failed: " + ctx.accept_unlogged))
    ctx.accept_unlogged.clear();
  ctx.accept_trouble = !ctx.accept_failing.empty() || !ctx.accept_unlogged.empty();
}

// Notes a failing accept in the log, once per run of the same failure, and
// in the status. The status comes last: once it shows the failure, any lane
// whose accept succeeds sees the line that is still to be written.
void note_accept_failure(OverlayServerContext& ctx, const boost::system::error_code& ec) {
  std::lock_guard lock(ctx.accept_failure_lock);
  const std::string text = ec.message();
  if (text != ctx.accept_failing) ctx.accept_failing = ctx.accept_unlogged = text;
  flush_accept_log(ctx);
  set_overlay_server_status(ctx.app, true, text);
}

// After a pause, or after an accept that succeeded (which ends the run of
// failures): writes a line still waiting.
void settle_accept_log(OverlayServerContext& ctx, bool accepted) {
  std::lock_guard lock(ctx.accept_failure_lock);
  if (accepted) ctx.accept_failing.clear();
  flush_accept_log(ctx);
}

enum class Arrival { Nothing, Closed, Bytes, FullBuffer };

// Feeds what has arrived on the socket to the reader, through one buffer per
// server thread so that a waiting connection holds none. Not a coroutine: the
// buffer is never used across a suspension, when the connection may move to
// another thread.
Arrival read_arrived(tcp::socket& socket, RequestReader& reader) {
  thread_local std::array<char, kReadChunk> buffer;
  boost::system::error_code ec;
  const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
  if (ec == asio::error::would_block || ec == asio::error::try_again || ec == asio::error::interrupted)
    return Arrival::Nothing;
  if (ec || n == 0) return Arrival::Closed;
  reader.feed(std::string_view(buffer.data(), n));
  return n == buffer.size() ? Arrival::FullBuffer : Arrival::Bytes;
}

// Reads one request on a server thread, waiting for the socket without a
// buffer of its own, and hands it to a worker once complete. Each read must
// come within the read time-out and the whole request within its deadline;
// a request cut short by either is answered 408.
asio::awaitable<void> read_connection(Ctx ctx, tcp::socket socket) {
  auto open = std::make_shared<OpenConnection>(ctx);
  auto read = std::make_shared<ReadRequest>();
  boost::system::error_code ec;
  if (const auto peer = socket.remote_endpoint(ec); !ec && peer.address().is_v4()) {
    read->peer_addr = endpoint_text(peer);
    read->peer_ip = peer.address().to_string();
  }
  if (const auto local = socket.local_endpoint(ec); !ec && local.address().is_v4())
    read->local_addr = endpoint_text(local);
  socket.non_blocking(true, ec);

  RequestReader reader;
  bool checked = false;
  asio::steady_timer timer(socket.get_executor());
  const auto deadline = steady_clock::now() + ctx->config.request_deadline;
  // A client usually sends its request with the connection, so the first
  // read is tried before waiting for anything.
  bool wait = false;
  while (true) {
    if (wait) {
      timer.expires_at(std::min(steady_clock::now() + ctx->config.read_timeout, deadline));
      const auto woke = co_await (socket.async_wait(tcp::socket::wait_read, kNoThrow) || timer.async_wait(kNoThrow));
      if (woke.index() == 1) {
        // Time is up: a request that began is told so; a silent connection
        // is just closed.
        if (reader.started()) refuse(socket.release(ec), refusal(408, "Request Timeout", "request-timeout"));
        co_return;
      }
    }
    const auto arrived = read_arrived(socket, reader);
    wait = arrived != Arrival::FullBuffer;  // a full buffer may have more behind it
    if (arrived == Arrival::Nothing) continue;
    if (arrived == Arrival::Closed) co_return;  // the peer left before the request was complete
    const auto state = reader.state();
    if (state == RequestState::BadRequest) {
      refuse(socket.release(ec), refusal(400, "Bad Request", "bad-request"));
      co_return;
    }
    if (state == RequestState::TooLarge) {
      refuse(socket.release(ec), refusal(413, "Payload Too Large", "request-too-large"));
      co_return;
    }
    if (!checked && reader.head()) {
      checked = true;
      if (auto refused = check_caller(*ctx, *reader.head(), read->allow_origin)) {
        refuse(socket.release(ec), *refused);
        co_return;
      }
    }
    if (state == RequestState::Complete) {
      // A log line of a failing accept that is still to be written (the
      // accept that ended the failures may have taken the last descriptor)
      // is written before the request is served.
      if (ctx->accept_trouble.load(std::memory_order_acquire)) settle_accept_log(*ctx, false);
      read->request = std::move(*reader.take());
      if (answered_from_memory(read->request)) {
        co_await serve_here(ctx, socket, *read);
        close_connection(socket.release(ec));
        co_return;
      }
      serve_on_worker(ctx, socket.release(ec), std::move(read), std::move(open));
      co_return;
    }
  }
}

asio::awaitable<void> accept_loop(Ctx ctx, OverlayServerContext::Lane& lane) {
  auto& acceptor = *lane.acceptor;
  asio::steady_timer pause(lane.io);
  while (true) {
    auto [ec, socket] = co_await acceptor.async_accept(lane.io, kNoThrow);
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
    if (ec) {
      // A passing fault (out of descriptors, memory, an aborted handshake):
      // note it, give the system a moment and go on listening.
      note_accept_failure(*ctx, ec);
      pause.expires_after(milliseconds(100));
      co_await pause.async_wait(kNoThrow);
      settle_accept_log(*ctx, false);
      continue;
    }
    if (ctx->accept_trouble.load(std::memory_order_acquire)) settle_accept_log(*ctx, true);
    // Accepted sockets are not close-on-exec by themselves; a started process
    // would otherwise hold the connection open.
    ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);
    if (ctx->active->fetch_add(1) + 1 > ctx->config.max_connections) {
      ctx->active->fetch_sub(1);
      boost::system::error_code ignored;
      refuse_busy(socket.release(ignored));
      continue;
    }
    asio::co_spawn(lane.io, read_connection(ctx, std::move(socket)), asio::detached);
  }
}

// Lets the process hold several thousand sockets (the usual soft limit is 1024).
void raise_open_file_limit() {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
  const rlim_t want = std::min<rlim_t>(lim.rlim_max, 16384);
  if (lim.rlim_cur >= want) return;
  lim.rlim_cur = want;
  ::setrlimit(RLIMIT_NOFILE, &lim);
}

void server_main(const Ctx& ctx) {
  auto& app = ctx->app;
  write_overlay_server_log(app, "starting overlay server");
  const auto bind_failed = [&](const std::string& text) {
    write_overlay_server_log(app, "bind failed: " + text);
    set_overlay_server_status(app, false, text);
    ctx->listening.set_value(std::nullopt);
  };
  boost::system::error_code ec;
  const auto address = asio::ip::make_address_v4(ctx->config.host, ec);
  if (ec) return bind_failed(std::make_error_code(std::errc::invalid_argument).message());
  auto& first = *ctx->lanes.emplace_back(std::make_unique<OverlayServerContext::Lane>());
  auto& acceptor = first.acceptor.emplace(first.io);
  const tcp::endpoint endpoint(address, ctx->config.port);
  // Opened close-on-exec: a process the program starts (its web views, a
  // player, a download tool) must not keep the port after the program ends.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) ec.assign(errno, boost::system::system_category());
  if (!ec) acceptor.assign(endpoint.protocol(), listener, ec);
  if (ec && listener >= 0) ::close(listener);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    boost::system::error_code ignored;
    acceptor.close(ignored);
    return bind_failed(ec.message());
  }
  // The other lanes accept on copies of the listening descriptor; a lane
  // that cannot have one is left out and the server works with fewer.
  for (int i = 1; i < ctx->config.io_threads; ++i) {
    const int copy = ::fcntl(acceptor.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) break;
    auto lane = std::make_unique<OverlayServerContext::Lane>();
    lane->acceptor.emplace(lane->io);
    lane->acceptor->assign(endpoint.protocol(), copy, ec);
    if (ec) {
      ::close(copy);
      break;
    }
    ctx->lanes.push_back(std::move(lane));
  }
  const std::uint16_t port = acceptor.local_endpoint(ec).port();
  ctx->origins = local_origins(port, ctx->config.overlay_host_name, ctx->config.window_page_origin);
  write_overlay_server_log(app, "listening on " + ctx->config.host + ":" + std::to_string(port));
  set_overlay_server_status(app, true, "");
  for (auto& lane : ctx->lanes) asio::co_spawn(lane->io, accept_loop(ctx, *lane), asio::detached);
  ctx->listening.set_value(port);
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < ctx->lanes.size(); ++i) {
    try {
      helpers.emplace_back([ctx, i] { ctx->lanes[i]->io.run(); });
    } catch (const std::system_error&) {
      // This lane's acceptor takes no connections without a thread.
      ctx->lanes[i]->acceptor.reset();
    }
  }
  first.io.run();
  for (auto& t : helpers) t.join();
}

DResult<Ctx> make_context(platform::App& app, OverlayServerConfig config) {
  Ctx ctx;
  try {
    ctx = std::make_shared<OverlayServerContext>(app, std::move(config));
  } catch (const std::exception&) {
    return fail("failed to spawn thread");
  }
  ctx->state = app.state<LocalServerState>();
  if (ctx->state) ctx->active = &ctx->state->active_connections;
  raise_open_file_limit();
  return ctx;
}

}  // namespace

OverlayServerConfig overlay_server_config() {
  const auto& s = build_settings();
  OverlayServerConfig c;
  c.host = s.local_host;
  c.port = s.local_port;
  c.overlay_host_name = s.overlay_host_name;
  c.window_page_origin = platform::kAppPageOrigin;
  c.read_timeout = milliseconds(s.read_timeout_ms);
  return c;
}

OverlayServerHandle::OverlayServerHandle(std::shared_ptr<OverlayServerContext> ctx) : ctx_(std::move(ctx)) {}

OverlayServerHandle::~OverlayServerHandle() { stop(); }

std::optional<std::uint16_t> OverlayServerHandle::wait_listening() { return ctx_->listening_result.get(); }

void OverlayServerHandle::stop() {
  if (!ctx_->thread.joinable()) return;
  ctx_->listening_result.wait();  // the lanes are all made
  for (auto& lane : ctx_->lanes) lane->io.stop();
  ctx_->thread.join();
  // Connections still being read are closed with their coroutines.
  ctx_->lanes.clear();
  ctx_->workers.join();
}

DResult<std::unique_ptr<OverlayServerHandle>> run_overlay_server(platform::App& app, OverlayServerConfig config) {
  auto ctx = make_context(app, std::move(config));
  if (!ctx) return fail(ctx.error());
  try {
    (*ctx)->thread = std::thread([c = *ctx] { server_main(c); });
  } catch (const std::system_error&) {
    return fail("failed to spawn thread");
  }
  return std::make_unique<OverlayServerHandle>(*ctx);
}

}  // namespace velmo
