#include "overlay_server/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>

#include "overlay_server/local_api.h"
#include "overlay_server/page_serving.h"
#include "overlay_server/reply_writer.h"
#include "overlay_server/request_helpers.h"
#include "overlay_server/request_origin.h"
#include "overlay_server/request_reader.h"
#include "overlay_server/runtime_clients.h"
#include "overlay_server/server_status.h"
#include "platform/build_settings.h"
#include "overlay_server/local_server_state.h"

namespace velmo {

struct OverlayServerContext {
  OverlayServerContext(platform::App& a, OverlayServerConfig c) : app(a), config(std::move(c)) {}
  ~OverlayServerContext() {
    for (int fd : wake)
      if (fd >= 0) ::close(fd);
  }

  platform::App& app;
  OverlayServerConfig config;
  std::shared_ptr<LocalServerState> state;
  std::atomic<std::int64_t> own_counter{0};
  std::atomic<std::int64_t>* active = &own_counter;  // the state's counter once registered
  LocalOrigins origins;
  int wake[2] = {-1, -1};  // written to stop the accept loop
  std::thread thread;      // only for a server that can be stopped
  std::promise<std::optional<std::uint16_t>> listening;
  std::shared_future<std::optional<std::uint16_t>> listening_result = listening.get_future().share();
  // Connection threads. Each serves one connection at a time, from its
  // acceptance to its close; a thread that is done waits for the next one
  // instead of ending, because a newly made thread is scheduled late on a
  // busy machine while a waiting one is woken at once.
  std::mutex m;
  std::condition_variable work_cv;  // a connection queued, or stopping
  std::condition_variable done_cv;  // a thread ended (stop waits for all)
  std::deque<std::pair<int, sockaddr_in>> queue;
  int idle = 0;     // waiting threads not yet promised a queued connection
  int threads = 0;  // connection threads alive
  bool stopping = false;
};

namespace {

using Ctx = std::shared_ptr<OverlayServerContext>;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string os_error_text(int err) { return std::system_category().message(err); }

std::string address_text(const sockaddr_in& a) {
  char ip[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip)) return {};
  return std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
}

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

void refuse_busy(int fd) {
  const auto reply = json_http_response(503, "Service Unavailable", nlohmann::json{{"error", "overlay-server-busy"}});
  write_local_http_response(fd, "GET", reply, {}, milliseconds(0));
  close_connection(fd);
}

std::optional<LocalHttpRequest> read_request(const OverlayServerConfig& config, int fd) {
  RequestReader reader;
  char buf[kReadChunk];
  const auto deadline = steady_clock::now() + config.request_deadline;
  while (true) {
    const auto left = std::min(config.read_timeout,
                               std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()));
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    switch (reader.feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
      case RequestState::Complete: return reader.parse();
      case RequestState::TooLarge: return std::nullopt;
      case RequestState::NeedMore: break;
    }
  }
}

LocalHttpResponse forbidden(const char* code) {
  return json_http_response(403, "Forbidden", nlohmann::json{{"error", code}, {"ok", false}});
}

void handle_local_http_connection(OverlayServerContext& ctx, int fd, const sockaddr_in& peer) {
  std::string peer_addr = address_text(peer), peer_ip = "unknown";
  if (peer_addr.empty()) {
    peer_addr = "unknown";
  } else {
    peer_ip = peer_addr.substr(0, peer_addr.rfind(':'));
  }
  std::string local_addr = "127.0.0.1:18991";
  sockaddr_in local{};
  socklen_t local_len = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) == 0 && local.sin_family == AF_INET) {
    if (auto text = address_text(local); !text.empty()) local_addr = std::move(text);
  }

  const auto request = read_request(ctx.config, fd);
  if (!request) return;
  const auto send = [&](const LocalHttpResponse& reply, std::string_view allow_origin) {
    write_local_http_response(fd, request->method, reply, allow_origin, ctx.config.send_timeout);
  };

  const auto host = request->headers.find("host");
  if (host == request->headers.end() || !host_allowed(ctx.origins, host->second)) {
    send(forbidden("forbidden-host"), {});
    return;
  }
  std::string_view allow_origin;
  if (const auto origin = request->headers.find("origin"); origin != request->headers.end()) {
    if (!origin_allowed(ctx.origins, origin->second)) {
      send(forbidden("forbidden-origin"), {});
      return;
    }
    allow_origin = origin->second;
  }

  record_runtime_client_request(ctx.app, *request, peer_addr, peer_ip, local_addr);
  auto reply = local_api_response(ctx.app, *request);
  // A path under "/api/" is never answered with a page.
  if (!reply && request->path.starts_with("/api/")) reply = api_not_found_response();
  if (!reply && request->method == "GET" && request->path.starts_with("/overlay/package/") &&
      ctx.config.package_shell) {
    reply = ctx.config.package_shell(ctx.app, *request);
  }
  if (!reply) reply = embedded_page_response(ctx.config.pages ? *ctx.config.pages : embedded_pages(), *request);
  send(*reply, allow_origin);
}

void serve_one(OverlayServerContext& ctx, int fd, const sockaddr_in& peer) {
  try {
    handle_local_http_connection(ctx, fd, peer);
  } catch (...) {
    // A failing route must not take the server down; the peer sees the
    // connection close without a reply.
  }
  close_connection(fd);
}

// A connection thread: serves its first connection, then each one handed to
// it, until the server stops.
void connection_thread(const Ctx& ctx, int fd, sockaddr_in peer) {
  while (true) {
    serve_one(*ctx, fd, peer);
    std::unique_lock lk(ctx->m);
    ++ctx->idle;
    // The place is given back only once this thread can take the next
    // connection, so threads never outnumber the places.
    ctx->active->fetch_sub(1);
    ctx->work_cv.wait(lk, [&] { return !ctx->queue.empty() || ctx->stopping; });
    if (ctx->queue.empty()) {
      --ctx->idle;
      --ctx->threads;
      ctx->done_cv.notify_all();
      return;
    }
    std::tie(fd, peer) = ctx->queue.front();
    ctx->queue.pop_front();
  }
}

void serve_accepted(const Ctx& ctx, int fd, const sockaddr_in& peer) {
  if (ctx->active->fetch_add(1) + 1 > ctx->config.max_connections) {
    ctx->active->fetch_sub(1);
    refuse_busy(fd);
    return;
  }
  {
    std::lock_guard lk(ctx->m);
    if (ctx->idle > 0) {
      --ctx->idle;
      ctx->queue.emplace_back(fd, peer);
      ctx->work_cv.notify_one();
      return;
    }
    ++ctx->threads;
  }
  try {
    std::thread(connection_thread, ctx, fd, peer).detach();
  } catch (const std::system_error&) {
    {
      std::lock_guard lk(ctx->m);
      --ctx->threads;
    }
    ctx->active->fetch_sub(1);
    refuse_busy(fd);
  }
}

// Waits up to `ms` for the stop signal; true when it came.
bool wait_for_stop(const OverlayServerContext& ctx, int ms) {
  pollfd p{ctx.wake[0], POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

void accept_loop(const Ctx& ctx, int lfd) {
  pollfd fds[2] = {{lfd, POLLIN, 0}, {ctx->wake[0], POLLIN, 0}};
  // A failure is logged once per run of the same failure. Out of
  // descriptors the log itself cannot be opened, so its line waits until a
  // later attempt can write it.
  std::string failing, unlogged;
  const auto flush_log = [&] {
    if (!unlogged.empty() && append_overlay_server_log(ctx->app, "incoming failed: " + unlogged)) unlogged.clear();
  };
  while (true) {
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (fds[1].revents != 0) return;
    while (true) {
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      const int fd = ::accept4(lfd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
      if (fd >= 0) {
        if (len != sizeof peer || peer.sin_family != AF_INET) peer = sockaddr_in{};
        failing.clear();
        flush_log();
        serve_accepted(ctx, fd, peer);
        continue;
      }
      const int err = errno;
      if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) break;
      // A passing fault (out of descriptors, memory, an aborted handshake):
      // note it, give the system a moment and go on listening.
      const std::string text = os_error_text(err);
      set_overlay_server_status(ctx->app, true, text);
      if (text != failing) failing = unlogged = text;
      flush_log();
      if (wait_for_stop(*ctx, 100)) return;
      flush_log();
      break;
    }
  }
}

void server_main(const Ctx& ctx) {
  auto& app = ctx->app;
  write_overlay_server_log(app, "starting overlay server");
  const auto bind_failed = [&](int err) {
    const std::string text = os_error_text(err);
    write_overlay_server_log(app, "bind failed: " + text);
    set_overlay_server_status(app, false, text);
    ctx->listening.set_value(std::nullopt);
  };
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(ctx->config.port);
  if (::inet_pton(AF_INET, ctx->config.host.c_str(), &addr.sin_addr) != 1) return bind_failed(EINVAL);
  const int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (lfd < 0) return bind_failed(errno);
  const int one = 1;
  ::setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(lfd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(lfd);
    return bind_failed(err);
  }
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  ::getsockname(lfd, reinterpret_cast<sockaddr*>(&bound), &len);
  const std::uint16_t port = ntohs(bound.sin_port);
  ctx->origins = local_origins(port, ctx->config.overlay_host_name, ctx->config.window_page_origin);
  write_overlay_server_log(app, "listening on " + ctx->config.host + ":" + std::to_string(port));
  set_overlay_server_status(app, true, "");
  ctx->listening.set_value(port);
  accept_loop(ctx, lfd);
  ::close(lfd);
}

DResult<Ctx> make_context(platform::App& app, OverlayServerConfig config) {
  auto ctx = std::make_shared<OverlayServerContext>(app, std::move(config));
  ctx->state = app.state<LocalServerState>();
  if (ctx->state) ctx->active = &ctx->state->active_connections;
  if (::pipe2(ctx->wake, O_CLOEXEC | O_NONBLOCK) != 0) return fail(DesktopError::io(os_error_text(errno)));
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

DResult<void> start_overlay_http_server(platform::App& app) {
  return start_overlay_http_server(app, overlay_server_config());
}

DResult<void> start_overlay_http_server(platform::App& app, OverlayServerConfig config) {
  auto ctx = make_context(app, std::move(config));
  if (!ctx) return fail(ctx.error());
  try {
    std::thread([ctx = *ctx] { server_main(ctx); }).detach();
  } catch (const std::system_error&) {
    return fail("failed to spawn thread");
  }
  return {};
}

OverlayServerHandle::OverlayServerHandle(std::shared_ptr<OverlayServerContext> ctx) : ctx_(std::move(ctx)) {}

OverlayServerHandle::~OverlayServerHandle() { stop(); }

std::optional<std::uint16_t> OverlayServerHandle::wait_listening() { return ctx_->listening_result.get(); }

void OverlayServerHandle::stop() {
  if (!ctx_->thread.joinable()) return;
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(ctx_->wake[1], &byte, 1);
  ctx_->thread.join();
  std::unique_lock lk(ctx_->m);
  ctx_->stopping = true;
  ctx_->work_cv.notify_all();
  ctx_->done_cv.wait(lk, [&] { return ctx_->threads == 0; });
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
