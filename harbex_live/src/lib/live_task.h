#pragma once
// The shared state of one connection task: what the stream and its stop
// handles reach from outside (the channel and the stop switch), and what the
// task keeps on its executor (the open socket and the running timers) so that
// a stop can close them at once.
#include <atomic>
#include <memory>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "harbex_live/src/config.h"
#include "harbex_live/src/http/client.h"
#include "harbex_live/src/lib/event_channel.h"
#include "harbex_live/src/websocket/connection.h"

namespace harbex_live {

inline constexpr std::size_t kEventChannelCapacity = 256;

struct LiveTask : std::enable_shared_from_this<LiveTask> {
  // `executor` runs one handler at a time: the live client's I/O thread, or
  // a strand.
  explicit LiveTask(boost::asio::any_io_executor executor) : executor(std::move(executor)) {}

  // Any thread: ends the task at its next suspension point and closes its
  // socket; queued events are discarded and none follow.
  void stop();
  bool stopped() const { return stop_requested.load(std::memory_order_acquire); }

  boost::asio::any_io_executor executor;
  EventChannel channel{kEventChannelCapacity};
  std::shared_ptr<AbortSignal> abort = std::make_shared<AbortSignal>();
  std::atomic<bool> stop_requested{false};

  // On the task's executor only.
  std::shared_ptr<WsStream> socket;                  // the attempt's connection, once made
  std::shared_ptr<boost::asio::steady_timer> timer;  // the sleep or the connection's ticker
  void close_connection();
};

// The connection task: from the first attempt until Disconnected (or a stop).
boost::asio::awaitable<void> run_connection_task(std::shared_ptr<LiveTask> task, TikTokLiveConfig config,
                                                 std::string room_id);

}  // namespace harbex_live
