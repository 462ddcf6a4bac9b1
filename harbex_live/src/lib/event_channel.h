#pragma once
// The bounded channel between the connection task (the one sender) and the
// holder of the stream (the one receiver). It holds at most `capacity`
// events; the sender waits while it is full (and is woken once half of it is
// free, so that it queues many entries per wake-up); nothing is dropped for
// want of room.
//
// An entry is either a ready event (Connected, Reconnecting, Disconnected) or
// one message of a pushed batch, still undecoded: the receiver turns it into
// its one or two events when it takes it (`take_events`), so a stream uses
// two cores, the socket side and the consumer's, and the events come out in
// exactly the order they went in. A message that may give two events takes
// two places.
//
// A receiver that finds the channel empty watches it for up to 100 µs
// before it goes to sleep: on a busy stream the next batch comes within
// that time, and a receiver that is still awake spares the sender the
// wake-up of a sleeping thread, which costs the sender more than handling
// the batch.
//
// Unlike a plain channel, the sender queues a whole batch and wakes the
// receiver once, the end of the stream (`finish`) keeps the queued entries
// for the receiver, and `close` (the receiver is gone) discards them and
// releases a waiting sender at once.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/circular_buffer.hpp>

#include "harbex_live/src/decode/events.h"

namespace harbex_live {

// One message of a batch as received: its method name and payload in place
// in the batch's bytes, which the messages of one batch share.
struct RawMessage {
  std::shared_ptr<const std::vector<std::uint8_t>> batch;
  std::string_view method;
  std::span<const std::uint8_t> payload;
};

// Small, so that the queue keeps many entries to an allocation: the ready
// events, a few per connection, are held apart.
struct ChannelEntry {
  std::unique_ptr<TikTokLiveEvent> event;  // a ready event, or
  RawMessage message;                      // a message to decode
  std::uint8_t places = 1;                 // events it may give
};

ChannelEntry entry_of(TikTokLiveEvent event);
ChannelEntry entry_of(RawMessage message);
// Appends the events of an entry to `out`, in delivery order.
void take_events(ChannelEntry&& entry, std::vector<TikTokLiveEvent>& out);

class EventChannel {
 public:
  explicit EventChannel(std::size_t capacity) : capacity_(capacity), queue_(std::max<std::size_t>(capacity, 1)) {}

  // Sender. Queues `event`, waiting while the channel is full; false when the
  // receiving end is gone (the event is dropped).
  boost::asio::awaitable<bool> send(TikTokLiveEvent event);
  // Queues without waiting; false when full or closed.
  bool try_send(TikTokLiveEvent event);
  // Queues all of `entries` in order, waiting for room as needed, and wakes
  // the receiver once at the end; `entries` is left empty. False when the
  // receiving end is gone (the rest is dropped).
  boost::asio::awaitable<bool> send_all(std::vector<ChannelEntry>& entries);
  // No more entries: the receiver gets the queued ones, then none.
  void finish();

  // Receiver. The next entry; none once the sender finished and the queue is
  // empty, or once the channel is closed.
  boost::asio::awaitable<std::optional<ChannelEntry>> receive();
  // The next entry when one is queued (without waiting); `ended` is set when
  // none will come any more.
  std::optional<ChannelEntry> try_receive(bool& ended);
  // The receiving end is gone: queued entries are discarded, a waiting sender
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
  bool fits(const ChannelEntry& entry) const {
    // An entry always fits an empty channel (a capacity below 2 still
    // passes a pair message).
    return used_ == 0 || used_ + entry.places <= capacity_;
  }
  // Takes the front entry; the caller holds the lock.
  ChannelEntry pop_front(std::optional<Waiter>& wake_sender);
  // Refreshes `worth_taking_`; the caller holds the lock.
  void note_state();
  // Watches `worth_taking_` for a short while; true once it is set.
  bool watch_briefly() const;

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  // Every entry takes at least one place, so `capacity` entries (one, when
  // the capacity is 0) is all the ring ever holds.
  boost::circular_buffer<ChannelEntry> queue_;
  std::size_t used_ = 0;  // places taken
  bool finished_ = false;
  bool closed_ = false;
  // An entry is queued, or the channel finished or closed: read by a
  // watching receiver without the lock.
  std::atomic<bool> worth_taking_{false};
  std::optional<Waiter> receiver_;  // a receive waiting for an entry
  std::optional<Waiter> sender_;    // a send waiting for room
};

}  // namespace harbex_live
