#include "harbex_live/src/lib/event_channel.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace harbex_live {

void EventChannel::resume(std::optional<Waiter>& waiter) {
  if (!waiter) return;
  Waiter w = std::move(*waiter);
  waiter.reset();
  asio::post(w.executor, std::move(w.handler));
}

bool EventChannel::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool EventChannel::try_send(TikTokLiveEvent event) {
  std::optional<Waiter> wake_receiver;
  {
    std::lock_guard lock(mutex_);
    if (closed_ || queue_.size() >= capacity_) return false;
    queue_.push_back(std::move(event));
    wake_receiver = std::move(receiver_);
    receiver_.reset();
  }
  resume(wake_receiver);
  return true;
}

asio::awaitable<bool> EventChannel::send(TikTokLiveEvent event, bool wake) {
  auto executor = co_await asio::this_coro::executor;
  for (;;) {
    std::optional<Waiter> wake_receiver;
    bool queued = false;
    bool full = false;
    {
      std::lock_guard lock(mutex_);
      if (closed_) co_return false;
      if (queue_.size() < capacity_) {
        queue_.push_back(std::move(event));
        queued = true;
        if (wake || queue_.size() >= capacity_) {
          wake_receiver = std::move(receiver_);
          receiver_.reset();
        }
      } else {
        full = true;
        wake_receiver = std::move(receiver_);
        receiver_.reset();
      }
    }
    resume(wake_receiver);
    if (queued) co_return true;
    if (full) {
      // Wait for room (or for the channel to close). The start function is a
      // named object: g++ 12 mishandles temporaries inside co_await operands.
      auto wait_for_room = [this, executor](auto handler) {
        std::unique_lock lock(mutex_);
        if (closed_ || queue_.size() < capacity_) {
          lock.unlock();
          asio::post(executor, std::move(handler));
          return;
        }
        sender_.emplace(Waiter{Handler(std::move(handler)), executor});
      };
      co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(wait_for_room, asio::use_awaitable);
    }
  }
}

void EventChannel::wake() {
  std::optional<Waiter> wake_receiver;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    wake_receiver = std::move(receiver_);
    receiver_.reset();
  }
  resume(wake_receiver);
}

void EventChannel::finish() {
  std::optional<Waiter> wake_receiver;
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    wake_receiver = std::move(receiver_);
    receiver_.reset();
  }
  resume(wake_receiver);
}

void EventChannel::close() {
  std::optional<Waiter> wake_receiver;
  std::optional<Waiter> wake_sender;
  std::deque<TikTokLiveEvent> discarded;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    discarded.swap(queue_);
    wake_receiver = std::move(receiver_);
    receiver_.reset();
    wake_sender = std::move(sender_);
    sender_.reset();
  }
  resume(wake_receiver);
  resume(wake_sender);
}

asio::awaitable<std::optional<TikTokLiveEvent>> EventChannel::receive() {
  for (;;) {
    std::optional<Waiter> wake_sender;
    std::optional<TikTokLiveEvent> event;
    {
      std::lock_guard lock(mutex_);
      if (closed_) co_return std::nullopt;
      if (!queue_.empty()) {
        event.emplace(std::move(queue_.front()));
        queue_.pop_front();
        if (queue_.size() < capacity_) {
          wake_sender = std::move(sender_);
          sender_.reset();
        }
      } else if (finished_) {
        co_return std::nullopt;
      }
    }
    if (event) {
      resume(wake_sender);
      co_return event;
    }
    auto executor = co_await asio::this_coro::executor;
    auto wait_for_event = [this, executor](auto handler) {
      std::unique_lock lock(mutex_);
      if (closed_ || finished_ || !queue_.empty()) {
        lock.unlock();
        asio::post(executor, std::move(handler));
        return;
      }
      receiver_.emplace(Waiter{Handler(std::move(handler)), executor});
    };
    co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(wait_for_event, asio::use_awaitable);
  }
}

}  // namespace harbex_live
