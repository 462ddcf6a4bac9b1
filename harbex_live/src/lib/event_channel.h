#pragma once
// The bounded channel between the connection task (the one sender) and the
// holder of the stream (the one receiver). The sender waits while it holds
// `capacity` events; nothing is dropped for want of room.
//
// Unlike a plain channel, the sender may queue several events and wake the
// receiver once (a whole pushed batch at a time), the end of the stream
// (`finish`) keeps the queued events for the receiver, and `close` (the
// receiver is gone) discards them and releases a waiting sender at once.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "harbex_live/src/decode/events.h"

namespace harbex_live {

class EventChannel {
 public:
  explicit EventChannel(std::size_t capacity) : capacity_(capacity) {}

  // Sender. Queues `event`, waiting while the channel is full; false when the
  // receiving end is gone (the event is dropped). With `wake` false a waiting
  // receiver is not woken until `wake()` or a full channel.
  boost::asio::awaitable<bool> send(TikTokLiveEvent event, bool wake = true);
  // Queues without waiting; false when full or closed.
  bool try_send(TikTokLiveEvent event);
  // Hands the queued events to a waiting receiver.
  void wake();
  // No more events: the receiver gets the queued ones, then none.
  void finish();

  // Receiver. The next event; none once the sender finished and the queue is
  // empty, or once the channel is closed.
  boost::asio::awaitable<std::optional<TikTokLiveEvent>> receive();
  // The receiving end is gone: queued events are discarded, a waiting sender
  // and a waiting receiver are released, later sends fail.
  void close();

  bool closed() const;

 private:
  using Handler = boost::asio::any_completion_handler<void()>;
  struct Waiter {
    Handler handler;
    boost::asio::any_io_executor executor;
  };
  static void resume(std::optional<Waiter>& waiter);

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<TikTokLiveEvent> queue_;
  bool finished_ = false;
  bool closed_ = false;
  std::optional<Waiter> receiver_;  // a receive waiting for an event
  std::optional<Waiter> sender_;    // a send waiting for room
};

}  // namespace harbex_live
