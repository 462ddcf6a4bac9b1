#pragma once
// The live client: looks up a streamer's TikTok LIVE room, keeps the push
// WebSocket open (heartbeats, acknowledgements, silence limit, reconnection)
// and delivers the room's traffic as an ordered stream of `TikTokLiveEvent`.
//
// Usage (C++20 coroutines on Boost.Asio; call from a coroutine spawned on any
// executor, for example the application's thread pool):
//
//   using namespace harbex_live;
//   auto builder = TikTokLive::builder("streamer");
//   builder.language("id").region("ID").max_retries(8);
//   LiveResult<TikTokLiveStream> stream = co_await builder.connect();
//   if (!stream) { show(stream.error().to_string()); co_return; }
//   TikTokLiveStopHandle stop = stream->stop_handle();  // may be used from any thread
//   while (std::optional<TikTokLiveEvent> event = co_await stream->next_event()) {
//     if (auto* chat = event->get_if<TikTokLiveEvent::Chat>()) ...;
//   }
//   // none: the client gave up (after Disconnected) or the stream was stopped.
//
// `connect` looks the room up (its failures come back as the error) and
// starts the connection task on the live client's own I/O thread (the
// caller's coroutine stays where it is; events are taken on its executor).
// The first event is always Connected; after a successful
// reconnection Connected comes again. Dropping the stream, or
// `TikTokLiveStopHandle::stop()`, ends the task at once: the socket is closed,
// no retry or read outlives it, and `next_event` gives none from then on.
// One consumer at a time may wait in `next_event`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "harbex_live/src/config.h"
#include "harbex_live/src/decode/events.h"
#include "harbex_live/src/errors.h"

namespace harbex_live {

struct LiveTask;  // the connection task's shared state
class TikTokLiveStream;

namespace detail {
boost::asio::awaitable<LiveResult<TikTokLiveStream>> connect_stream(TikTokLiveConfig config);
}

// Stops a stream's connection task; copyable, callable from any thread, any
// number of times, also after the task ended.
class TikTokLiveStopHandle {
 public:
  TikTokLiveStopHandle() = default;
  void stop() const;

 private:
  friend class TikTokLiveStream;
  explicit TikTokLiveStopHandle(std::shared_ptr<LiveTask> task) : task_(std::move(task)) {}
  std::shared_ptr<LiveTask> task_;
};

class TikTokLiveStream {
 public:
  // An empty stream: gives none at once.
  TikTokLiveStream() = default;
  TikTokLiveStream(TikTokLiveStream&&) noexcept = default;
  TikTokLiveStream& operator=(TikTokLiveStream&& other) noexcept;
  TikTokLiveStream(const TikTokLiveStream&) = delete;
  TikTokLiveStream& operator=(const TikTokLiveStream&) = delete;
  // Stops the connection task, then releases the receiving end.
  ~TikTokLiveStream();

  // The next event, in the order the task sent them; none once the task has
  // ended and every queued event was taken, or once the stream was stopped.
  boost::asio::awaitable<std::optional<TikTokLiveEvent>> next_event();
  TikTokLiveStopHandle stop_handle() const;

 private:
  friend boost::asio::awaitable<LiveResult<TikTokLiveStream>> detail::connect_stream(TikTokLiveConfig config);
  explicit TikTokLiveStream(std::shared_ptr<LiveTask> task) : task_(std::move(task)) {}
  std::shared_ptr<LiveTask> task_;
  // Decoded from the last entry; those from `next_ready_` on are not yet
  // given (the vector keeps its room from entry to entry).
  std::vector<TikTokLiveEvent> ready_;
  std::size_t next_ready_ = 0;
};

class TikTokLiveBuilder {
 public:
  explicit TikTokLiveBuilder(TikTokLiveConfig config) : config_(std::move(config)) {}

  TikTokLiveBuilder& proxy(std::string value);
  TikTokLiveBuilder& user_agent(std::string value);
  TikTokLiveBuilder& extra_cookies(std::string value);
  TikTokLiveBuilder& language(std::string value);
  TikTokLiveBuilder& region(std::string value);
  TikTokLiveBuilder& http_timeout(Duration value);
  TikTokLiveBuilder& heartbeat_interval(Duration value);
  TikTokLiveBuilder& stale_timeout(Duration value);
  TikTokLiveBuilder& max_retries(std::uint32_t value);
  TikTokLiveBuilder& compress(bool value);
  TikTokLiveBuilder& ws_endpoint(WsEndpoint value);
  // Where the service is and what to trust (tests point it at stand-ins).
  TikTokLiveBuilder& service(LiveServiceSettings value);

  const TikTokLiveConfig& config() const { return config_; }

  // Looks the room up, queues Connected and starts the connection task.
  // The builder gives its configuration to the returned operation.
  boost::asio::awaitable<LiveResult<TikTokLiveStream>> connect();

 private:
  TikTokLiveConfig config_;
};

struct TikTokLive {
  // A builder for `username` (kept byte for byte), with the system language
  // and region and the package defaults.
  static TikTokLiveBuilder builder(std::string username);
};

}  // namespace harbex_live
