// The connection task: opens the push WebSocket again and again for as long
// as the stream lives, keeps each connection alive with heartbeats and a
// silence limit, acknowledges batches, and delivers their events in order.
//
// Note for this file: g++ 12 destroys temporaries inside a co_await operand
// twice, so every non-trivial argument of an awaited call is a named object.
#include <algorithm>
#include <chrono>
#include <deque>
#include <string>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "harbex_live/schema/schema.h"
#include "harbex_live/src/diag.h"
#include "harbex_live/src/http/ttwid.h"
#include "harbex_live/src/http/ua.h"
#include "harbex_live/src/lib/live_task.h"
#include "harbex_live/src/websocket/frames.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace sc = harbex_live::schema;
using Clock = std::chrono::steady_clock;

namespace harbex_live {

namespace {

constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t kMaxMessageSize = std::size_t{64} * 1024 * 1024;

std::string duration_text(Duration d) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + "s";
  return std::to_string(ms) + "ms";
}

// Reconnection delay in seconds for attempt n (n >= 1): 2, 4, 8, 16, then 30.
std::uint64_t backoff_secs(std::uint32_t n) {
  if (n >= 5) return 30;
  return std::uint64_t{1} << n;  // n is 1..4 here
}

// One frame waiting to be written: an acknowledgement (nobody waits for it)
// or a frame whose writer waits for the result.
struct Outgoing {
  FrameBytes bytes;
  asio::any_completion_handler<void(boost::system::error_code)> done;
};

// One open connection, shared by the reader and the ticker. Everything runs
// on the task's executor.
struct Connection {
  std::shared_ptr<WsStream> ws;
  // The connection's writes in order, one in flight at a time.
  std::deque<Outgoing> outgoing;
  bool writing = false;
  Clock::time_point deadline;  // silence limit
  Clock::time_point next_heartbeat;
  bool ended = false;
};

// Starts writing the first queued frame unless a write is in flight; each
// completion starts the next.
void write_next(const std::shared_ptr<Connection>& conn) {
  if (conn->writing || conn->outgoing.empty()) return;
  conn->writing = true;
  const FrameBytes& bytes = conn->outgoing.front().bytes;
  conn->ws->async_write(asio::buffer(bytes.data(), bytes.size()), [conn](boost::system::error_code ec, std::size_t) {
    Outgoing written = std::move(conn->outgoing.front());
    conn->outgoing.pop_front();
    conn->writing = false;
    write_next(conn);
    if (written.done) std::move(written.done)(ec);
  });
}

// Queues an acknowledgement behind what the connection already writes; the
// reader does not wait for it, and its failure is not an error.
void queue_write(const std::shared_ptr<Connection>& conn, FrameBytes frame) {
  conn->outgoing.push_back(Outgoing{std::move(frame), {}});
  write_next(conn);
}

// Writes one frame (taken from `frame`) in the connection's write order and
// waits until it is written out.
asio::awaitable<boost::system::error_code> write_frame(const std::shared_ptr<Connection>& conn, FrameBytes& frame) {
  auto start = [&conn, &frame](auto handler) {
    conn->outgoing.push_back(Outgoing{std::move(frame), std::move(handler)});
    write_next(conn);
  };
  auto [ec] = co_await asio::async_initiate<decltype(kNoThrow), void(boost::system::error_code)>(start, kNoThrow);
  co_return ec;
}

void drop_socket(WsStream& ws) {
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws).close(ignored);
}

// Heartbeats every interval and the silence limit of one connection.
asio::awaitable<void> run_ticker(std::shared_ptr<LiveTask> task, std::shared_ptr<Connection> conn,
                                 std::shared_ptr<asio::steady_timer> timer, std::string room_id, Duration interval,
                                 Duration stale_timeout) {
  for (;;) {
    timer->expires_at(std::min(conn->next_heartbeat, conn->deadline));
    co_await timer->async_wait(kNoThrow);
    if (conn->ended || task->stopped()) co_return;
    auto now = Clock::now();
    if (now >= conn->deadline) {
      diag(DiagLevel::Info, [&] { return "stale: no data for " + duration_text(stale_timeout) + ", closing"; });
      conn->ended = true;
      drop_socket(*conn->ws);
      co_return;
    }
    if (now < conn->next_heartbeat) continue;
    conn->next_heartbeat += interval;
    if (conn->next_heartbeat <= now) conn->next_heartbeat = now + interval;
    auto frame = build_heartbeat(room_id);
    if (!frame) {
      // Cannot happen after the opening frames were built from the same id.
      conn->ended = true;
      drop_socket(*conn->ws);
      co_return;
    }
    auto ec = co_await write_frame(conn, *frame);
    if (conn->ended || task->stopped()) co_return;
    if (ec) {
      diag(DiagLevel::Error, [&] { return "heartbeat send failed: " + ec.message(); });
      conn->ended = true;
      drop_socket(*conn->ws);
      co_return;
    }
    diag(DiagLevel::Debug, [] { return std::string("heartbeat sent"); });
  }
}

struct AttemptOutcome {
  std::optional<TikTokLiveError> error;  // what ended the attempt before or while opening
  bool delivered_batch = false;          // at least one "msg" frame was handled
};

// Handles one binary message of the connection.
asio::awaitable<void> process_binary(LiveTask& task, const std::shared_ptr<Connection>& conn,
                                     std::span<const std::uint8_t> bytes, std::vector<ChannelEntry>& entries,
                                     bool& delivered_batch) {
  // The frame, and then the batch, are read in place (views): only the bytes
  // of the batch are kept, once, for its messages to share.
  sc::DecodeResult<sc::WebcastPushFrameView> frame = sc::decode<sc::WebcastPushFrameView>(bytes);
  if (!frame) {
    diag(DiagLevel::Warn, [&] {
      return "frame processing error: " + TikTokLiveError::protobuf_decode(frame.error().to_string()).to_string();
    });
    co_return;
  }
  const std::string_view type = frame->payload_type;
  if (type == "hb") {
    diag(DiagLevel::Debug, [] { return std::string("heartbeat response"); });
    co_return;
  }
  if (type == "im_enter_room_resp") {
    diag(DiagLevel::Info, [] { return std::string("room entry confirmed"); });
    co_return;
  }
  if (type != "msg") {
    diag(DiagLevel::Debug, [&] { return "unhandled payload type: " + std::string(type); });
    co_return;
  }
  const std::span<const std::uint8_t> payload = frame->payload;
  std::vector<std::uint8_t> batch_bytes;
  if (payload.size() >= 2 && payload[0] == 0x1F && payload[1] == 0x8B) {
    auto unzipped = decompress_if_gzipped(payload);
    if (!unzipped) {
      diag(DiagLevel::Warn, [&] { return "frame processing error: " + unzipped.error().to_string(); });
      co_return;
    }
    batch_bytes = std::move(*unzipped);
  } else {
    batch_bytes.assign(payload.begin(), payload.end());
  }
  auto batch = std::make_shared<const std::vector<std::uint8_t>>(std::move(batch_bytes));
  sc::DecodeResult<sc::WebcastResponseView> response = sc::decode<sc::WebcastResponseView>(*batch);
  if (!response) {
    diag(DiagLevel::Warn, [&] {
      return "frame processing error: " + TikTokLiveError::protobuf_decode(response.error().to_string()).to_string();
    });
    co_return;
  }
  delivered_batch = true;
  if (response->needs_ack && !response->internal_ext.empty()) {
    const std::string_view ext = response->internal_ext;
    FrameBytes ack = build_ack(static_cast<std::uint64_t>(frame->log_id),
                               std::span(reinterpret_cast<const std::uint8_t*>(ext.data()), ext.size()));
    // Queued ahead of everything the connection writes later; the events of
    // the batch need not wait for it to be written out.
    queue_write(conn, std::move(ack));
  }
  // The messages go to the stream undecoded; its holder turns them into
  // events, in this order, as it takes them.
  entries.clear();
  for (const sc::WebcastMessageView& m : response->messages)
    entries.push_back(entry_of(RawMessage{batch, m.type, m.payload}));
  // Refused once the receiver is gone: then the messages are dropped.
  co_await task.channel.send_all(entries);
}

// Runs one open WebSocket until it ends; errors only for the opening frames.
asio::awaitable<AttemptOutcome> ws_event_loop(std::shared_ptr<LiveTask> task, std::shared_ptr<WsStream> ws,
                                              const TikTokLiveConfig& config, const std::string& room_id,
                                              bool& announce) {
  AttemptOutcome outcome;
  auto executor = co_await asio::this_coro::executor;
  auto conn = std::make_shared<Connection>();
  conn->ws = ws;
  ws->binary(true);
  ws->read_message_max(kMaxMessageSize);
  ws->auto_fragment(false);
  // Any received item, control frames included, moves the silence limit.
  const Duration stale_timeout = config.stale_timeout;
  // (A weak reference: the connection owns the socket that owns this callback.)
  ws->control_callback(
      [weak = std::weak_ptr<Connection>(conn), stale_timeout](websocket::frame_type, beast::string_view) {
        if (auto c = weak.lock()) c->deadline = Clock::now() + stale_timeout;
      });

  auto heartbeat = build_heartbeat(room_id);
  if (!heartbeat) co_return AttemptOutcome{heartbeat.error()};
  auto ec = co_await write_frame(conn, *heartbeat);
  if (ec) co_return AttemptOutcome{TikTokLiveError::websocket(ec)};
  auto enter = build_enter_room(room_id);
  if (!enter) co_return AttemptOutcome{enter.error()};
  ec = co_await write_frame(conn, *enter);
  if (ec) co_return AttemptOutcome{TikTokLiveError::websocket(ec)};
  if (task->stopped()) co_return outcome;

  if (announce) {
    announce = false;
    TikTokLiveEvent connected = TikTokLiveEvent::Connected{room_id};
    co_await task->channel.send(std::move(connected));
    if (task->stopped()) co_return outcome;
  }

  // A period of zero would spin; the shortest period is one millisecond.
  const Duration interval = std::max<Duration>(config.heartbeat_interval, std::chrono::milliseconds(1));
  auto now = Clock::now();
  conn->deadline = now + config.stale_timeout;
  conn->next_heartbeat = now + interval;
  auto timer = std::make_shared<asio::steady_timer>(executor);
  task->timer = timer;
  asio::co_spawn(executor, run_ticker(task, conn, timer, room_id, interval, config.stale_timeout), asio::detached);

  beast::flat_buffer buffer;
  std::vector<ChannelEntry> entries;
  for (;;) {
    auto [rec, n] = co_await ws->async_read(buffer, kNoThrow);
    if (task->stopped()) break;
    if (rec) {
      if (rec == websocket::error::closed) {
        diag(DiagLevel::Info, [] { return std::string("server sent close frame"); });
      } else if (!conn->ended) {
        diag(DiagLevel::Error, [&] { return "websocket read error: " + rec.message(); });
      }
      break;
    }
    conn->deadline = Clock::now() + config.stale_timeout;
    if (ws->got_binary()) {
      auto data = buffer.cdata();
      std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
      co_await process_binary(*task, conn, bytes, entries, outcome.delivered_batch);
      if (task->stopped()) break;
    }
    buffer.consume(buffer.size());
  }
  conn->ended = true;
  timer->cancel();
  drop_socket(*ws);
  co_return outcome;
}

// One attempt, from the URL to the end of the connection.
asio::awaitable<AttemptOutcome> run_websocket(std::shared_ptr<LiveTask> task, const TikTokLiveConfig& config,
                                              const std::string& room_id, const std::string& tz_name,
                                              const std::string& cookie, const std::string& user_agent,
                                              std::shared_ptr<asio::ssl::context> tls, bool& announce) {
  auto executor = co_await asio::this_coro::executor;
  const std::string url = build_ws_url(config.ws_host(), room_id, tz_name, config);
  auto host = url_host(url);
  if (!host) co_return AttemptOutcome{host.error()};
  const std::string target = url_target(url);
  auto headers = upgrade_headers(user_agent, cookie, config);
  if (!headers) co_return AttemptOutcome{headers.error()};

  auto ws = std::make_shared<WsStream>(executor, *tls);
  task->socket = ws;
  auto& socket = beast::get_lowest_layer(*ws);
  if (config.proxy) {
    auto proxy = parse_proxy_addr(*config.proxy);
    if (!proxy) co_return AttemptOutcome{proxy.error()};
    const std::string endpoint_host = config.ws_host();
    auto tunnel = co_await connect_proxy_tunnel(socket, proxy->first, proxy->second, endpoint_host, config.service);
    if (!tunnel) co_return AttemptOutcome{task->stopped() ? std::nullopt : std::optional(tunnel.error())};
  } else {
    const std::string endpoint_host = config.ws_host();
    auto ec = co_await connect_tcp(socket, endpoint_host, 443, config.service);
    if (ec) co_return AttemptOutcome{TikTokLiveError::websocket(ec)};
  }
  if (task->stopped()) co_return AttemptOutcome{};
  auto opened = co_await tls_and_upgrade(*ws, *host, target, *headers);
  if (!opened) co_return AttemptOutcome{opened.error()};
  if (task->stopped()) co_return AttemptOutcome{};
  diag(DiagLevel::Info, [] { return std::string("websocket connected"); });
  AttemptOutcome outcome = co_await ws_event_loop(task, ws, config, room_id, announce);
  task->socket.reset();
  co_return outcome;
}

}  // namespace

void LiveTask::close_connection() {
  if (socket) drop_socket(*socket);
  if (timer) timer->cancel();
}

void LiveTask::stop() {
  if (stop_requested.exchange(true, std::memory_order_acq_rel)) return;
  abort->raise();
  channel.close();
  // The socket and timers belong to the task's executor: close them there.
  asio::dispatch(executor, [self = shared_from_this()] { self->close_connection(); });
}

asio::awaitable<void> run_connection_task(std::shared_ptr<LiveTask> task, TikTokLiveConfig config,
                                          std::string room_id) {
  const std::string tz_name = system_timezone();
  std::uint32_t attempt = 0;
  std::optional<std::string> last_error;
  bool announce = false;  // send Connected when the next connection opens
  auto tls = make_tls_context(config.service);

  while (!task->stopped()) {
    bool device_blocked = false;
    const std::string user_agent = config.user_agent ? *config.user_agent : random_ua();
    TtwidRequest cookie_request{config.username,     user_agent,      config.proxy,
                                config.http_timeout, &config.service, task->abort};
    auto cookie = co_await fetch_ttwid(std::move(cookie_request));
    if (task->stopped()) break;
    if (!cookie) {
      last_error = "ttwid fetch failed: " + cookie.error().to_string();
      diag(DiagLevel::Error, [&] { return *last_error; });
    } else if (!tls) {
      last_error = tls.error().to_string();
    } else {
      AttemptOutcome outcome =
          co_await run_websocket(task, config, room_id, tz_name, *cookie, user_agent, *tls, announce);
      task->socket.reset();
      if (task->stopped()) break;
      if (outcome.error) {
        device_blocked = outcome.error->kind == TikTokLiveErrorKind::DeviceBlocked;
        last_error = outcome.error->to_string();
        if (device_blocked)
          diag(DiagLevel::Warn, [] { return std::string("DEVICE_BLOCKED \u2014 rotating ttwid + UA"); });
        diag(DiagLevel::Error, [&] { return "websocket error: " + *last_error; });
      } else {
        last_error.reset();
      }
      // A connection that carried the room's traffic starts the count afresh.
      if (outcome.delivered_batch) attempt = 0;
    }

    if (attempt < UINT32_MAX) ++attempt;
    if (attempt > config.max_retries) {
      diag(DiagLevel::Info, [&] { return "max retries (" + std::to_string(config.max_retries) + ") exceeded"; });
      TikTokLiveEvent disconnected = TikTokLiveEvent::Disconnected{last_error};
      co_await task->channel.send(std::move(disconnected));
      break;
    }
    const std::uint64_t delay = device_blocked ? 2 : backoff_secs(attempt);
    diag(DiagLevel::Info, [&] {
      return "reconnecting in " + std::to_string(delay) + "s (attempt " + std::to_string(attempt) + "/" +
             std::to_string(config.max_retries) + ")";
    });
    TikTokLiveEvent reconnecting = TikTokLiveEvent::Reconnecting{attempt, config.max_retries, delay};
    co_await task->channel.send(std::move(reconnecting));
    if (task->stopped()) break;
    announce = true;
    auto executor = co_await asio::this_coro::executor;
    auto timer = std::make_shared<asio::steady_timer>(executor);
    task->timer = timer;
    timer->expires_after(config.service.retry_second * static_cast<std::int64_t>(delay));
    co_await timer->async_wait(kNoThrow);
    task->timer.reset();
  }
  task->socket.reset();
  task->timer.reset();
  task->channel.finish();
}

}  // namespace harbex_live
