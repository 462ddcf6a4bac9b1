/*
 * Passes entries from one sending coroutine to one receiving coroutine through a ring guarded by a
 * mutex. Each operation changes the queue, the count of places and the flags under the lock, moves
 * out the waiter it has to wake, and posts that waiter's handler once the lock is released. A
 * wake-up carries no data: the woken side loops and looks at the state again. Each side has a
 * single waiter slot, so at most one coroutine may wait there at a time.
 */
#include "harbex_live/src/lib/event_channel.h"

#include <chrono>

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "harbex_live/src/decode/mapper.h"

namespace asio = boost::asio;

namespace harbex_live {

namespace {

// How long a receiver that found the channel empty watches it before it
// sleeps.
constexpr auto kReceiverWatch = std::chrono::microseconds(100);

void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

ChannelEntry entry_of(TikTokLiveEvent event) {
  ChannelEntry entry;
  entry.event = std::make_unique<TikTokLiveEvent>(std::move(event));
  entry.places = 1;
  return entry;
}

ChannelEntry entry_of(RawMessage message) {
  ChannelEntry entry;
  // The three kinds that may add a derived event.
  const bool pair = message.method == "WebcastMemberMessage" || message.method == "WebcastSocialMessage" ||
                    message.method == "WebcastControlMessage";
  entry.message = std::move(message);
  // Places are counted before decoding, so this is an upper bound: a message that turns out to
  // give one event still holds two places until it is taken.
  entry.places = pair ? 2 : 1;
  return entry;
}

void take_events(ChannelEntry&& entry, std::vector<TikTokLiveEvent>& out) {
  if (entry.event) {
    out.push_back(std::move(*entry.event));
    return;
  }
  // The method and payload are views into the batch, which the entry's shared pointer keeps alive
  // while they are decoded.
  decode_message_into(entry.message.method, entry.message.payload, out);
}

void EventChannel::resume(std::optional<Waiter>& waiter) {
  if (!waiter) return;
  Waiter w = std::move(*waiter);
  waiter.reset();
  // Posting, unlike a direct call, never runs the waiting coroutine inside the caller's own stack.
  asio::post(w.executor, std::move(w.handler));
}

bool EventChannel::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void EventChannel::note_state() {
  // Only a hint: a receiver that sees it set still takes the lock and checks the queue itself.
  worth_taking_.store(closed_ || finished_ || !queue_.empty(), std::memory_order_release);
}

// Spins without suspending, so the calling thread is held for the whole watch. The clock is read
// once per 16 pauses, and the flag is checked at least once.
bool EventChannel::watch_briefly() const {
  const auto until = std::chrono::steady_clock::now() + kReceiverWatch;
  do {
    for (int i = 0; i < 16; ++i) cpu_pause();
    if (worth_taking_.load(std::memory_order_acquire)) return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// The queue must not be empty; try_receive checks that under the same lock.
ChannelEntry EventChannel::pop_front(std::optional<Waiter>& wake_sender) {
  ChannelEntry entry = std::move(queue_.front());
  queue_.pop_front();
  note_state();
  // With a capacity of 256, taking a two-place entry at 130 leaves 128 and wakes a waiting sender;
  // at 131 it would leave 129 and let it sleep on.
  used_ -= entry.places;
  // A waiting sender is woken once the channel is half empty, not at every
  // free place: it then queues many entries per wake-up instead of one.
  // (Empty is at most half, so a receiver never waits while a sender does.)
  if (sender_ && used_ <= capacity_ / 2) {
    wake_sender = std::move(sender_);
    sender_.reset();
  }
  return entry;
}

bool EventChannel::try_send(TikTokLiveEvent event) {
  std::optional<Waiter> wake_receiver;
  {
    std::lock_guard lock(mutex_);
    ChannelEntry entry = entry_of(std::move(event));
    if (closed_ || !fits(entry)) return false;
    used_ += entry.places;
    queue_.push_back(std::move(entry));
    note_state();
    wake_receiver = std::move(receiver_);
    // A moved-from optional still counts as holding a value, so without the reset a later call
    // would post an empty handler.
    receiver_.reset();
  }
  resume(wake_receiver);
  return true;
}

asio::awaitable<bool> EventChannel::send(TikTokLiveEvent event) {
  std::vector<ChannelEntry> one;
  // The vector lives in this coroutine's frame, so the reference given to send_all stays valid
  // while it waits.
  one.push_back(entry_of(std::move(event)));
  co_return co_await send_all(one);
}

// `next` is the first entry not yet queued. With 250 of 256 places taken and ten one-place
// entries, six go in, `next` is 6, and the other four follow after the wait. The caller must keep
// `entries` alive and unchanged until this completes.
asio::awaitable<bool> EventChannel::send_all(std::vector<ChannelEntry>& entries) {
  auto executor = co_await asio::this_coro::executor;
  std::size_t next = 0;
  for (;;) {
    std::optional<Waiter> wake_receiver;
    {
      std::lock_guard lock(mutex_);
      if (closed_) {
        entries.clear();
        co_return false;
      }
      while (next < entries.size() && fits(entries[next])) {
        used_ += entries[next].places;
        queue_.push_back(std::move(entries[next++]));
      }
      note_state();
      wake_receiver = std::move(receiver_);
      receiver_.reset();
    }
    // Done before any wait: with the queue full and the receiver still asleep, nobody would make
    // room.
    resume(wake_receiver);
    if (next == entries.size()) break;
    // Full: wait for room (or for the channel to close), then go on. The
    // start function is a named object: g++ 12 mishandles temporaries inside
    // co_await operands.
    const ChannelEntry& waiting = entries[next];
    auto wait_for_room = [this, executor, &waiting](auto handler) {
      // The lock was released since the last check, so the state is tested again in the same
      // locked section that stores the waiter. Otherwise a pop or close in between would find no
      // sender to wake, and this one would sleep on.
      std::unique_lock lock(mutex_);
      if (closed_ || fits(waiting)) {
        lock.unlock();
        asio::post(executor, std::move(handler));
        return;
      }
      sender_.emplace(Waiter{Handler(std::move(handler)), executor});
    };
    co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(wait_for_room, asio::use_awaitable);
  }
  entries.clear();
  co_return true;
}

void EventChannel::finish() {
  std::optional<Waiter> wake_receiver;
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    note_state();
    wake_receiver = std::move(receiver_);
    receiver_.reset();
  }
  resume(wake_receiver);
}

void EventChannel::close() {
  std::optional<Waiter> wake_receiver;
  std::optional<Waiter> wake_sender;
  // Declared outside the locked block, so the discarded entries are destroyed after the lock is
  // released. It has the queue's own capacity because the swap hands its buffer to the channel.
  boost::circular_buffer<ChannelEntry> discarded(std::max<std::size_t>(capacity_, 1));
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    discarded.swap(queue_);
    used_ = 0;
    note_state();
    wake_receiver = std::move(receiver_);
    receiver_.reset();
    wake_sender = std::move(sender_);
    sender_.reset();
  }
  resume(wake_receiver);
  resume(wake_sender);
}

std::optional<ChannelEntry> EventChannel::try_receive(bool& ended) {
  std::optional<Waiter> wake_sender;
  std::optional<ChannelEntry> entry;
  {
    std::lock_guard lock(mutex_);
    // Worked out before the pop: taking the last entry after finish() reports false, and the next
    // call reports true.
    ended = closed_ || (finished_ && queue_.empty());
    if (closed_ || queue_.empty()) return std::nullopt;
    entry.emplace(pop_front(wake_sender));
  }
  resume(wake_sender);
  return entry;
}

asio::awaitable<std::optional<ChannelEntry>> EventChannel::receive() {
  for (;;) {
    bool ended = false;
    if (auto entry = try_receive(ended)) co_return entry;
    if (ended) co_return std::nullopt;
    if (watch_briefly()) continue;
    auto executor = co_await asio::this_coro::executor;
    auto wait_for_entry = [this, executor](auto handler) {
      // The same check under the lock as in send_all, here against a send, finish or close that
      // came after try_receive found nothing.
      std::unique_lock lock(mutex_);
      if (closed_ || finished_ || !queue_.empty()) {
        lock.unlock();
        asio::post(executor, std::move(handler));
        return;
      }
      receiver_.emplace(Waiter{Handler(std::move(handler)), executor});
    };
    co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(wait_for_entry, asio::use_awaitable);
  }
}

}  // namespace harbex_live
