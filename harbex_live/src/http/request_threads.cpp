#include "harbex_live/src/http/request_threads.h"

#include <atomic>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <boost/asio/execution_context.hpp>

namespace asio = boost::asio;

namespace harbex_live {

namespace {

// A request's completion on its way back to the caller's executor.
class PendingCompletion {
 public:
  explicit PendingCompletion(std::move_only_function<void()> deliver) : deliver_(std::move(deliver)) {}

  // Request thread: hands the completion on unless its context has gone.
  // This runs under the lock, so the context cannot finish shutting down
  // while the completion is being posted to it.
  void deliver() {
    std::lock_guard lock(mutex_);
    if (!deliver_) return;
    auto deliver = std::exchange(deliver_, nullptr);
    deliver();
  }

  // Context shutdown: the waiting handler and its work are released now,
  // while the context still exists (outside the lock: releasing the handler
  // ends the waiting coroutine).
  void disown() {
    std::move_only_function<void()> dropped;
    std::lock_guard lock(mutex_);
    dropped = std::exchange(deliver_, nullptr);
  }

 private:
  std::mutex mutex_;
  std::move_only_function<void()> deliver_;
};

// Lives in each caller's execution context and hears of its shutdown.
class PendingCompletions : public asio::execution_context::service {
 public:
  static asio::execution_context::id id;
  explicit PendingCompletions(asio::execution_context& context) : service(context) {}

  void watch(const std::shared_ptr<PendingCompletion>& completion) {
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [](const auto& weak) { return weak.expired(); });
    pending_.push_back(completion);
  }

 private:
  void shutdown() override {
    std::vector<std::weak_ptr<PendingCompletion>> pending;
    {
      std::lock_guard lock(mutex_);
      pending.swap(pending_);
    }
    for (auto& weak : pending)
      if (auto completion = weak.lock()) completion->disown();
  }

  std::mutex mutex_;
  std::vector<std::weak_ptr<PendingCompletion>> pending_;
};

asio::execution_context::id PendingCompletions::id;

// Every request thread of the process. Made on the first request, after
// libcurl (and with it the TLS library) is initialised, so that at exit it is
// destroyed before the TLS library's own clean-up runs.
class RequestThreads {
 public:
  ~RequestThreads() {
    std::list<Running> running;
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      running.swap(running_);
    }
    for (Running& r : running) r.abort->raise();
    for (Running& r : running) r.thread.join();
  }

  void start(std::shared_ptr<AbortSignal> abort, std::move_only_function<void()> work) {
    auto shared_work = std::make_shared<std::move_only_function<void()>>(std::move(work));
    {
      std::list<Running> finished;
      std::lock_guard lock(mutex_);
      // Threads that have ended are joined as new ones start.
      for (auto it = running_.begin(); it != running_.end();) {
        auto next = std::next(it);
        if (it->done->load(std::memory_order_acquire)) finished.splice(finished.end(), running_, it);
        it = next;
      }
      for (Running& r : finished) r.thread.join();
      if (!closing_) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        running_.push_back(Running{abort, done, std::thread()});
        try {
          running_.back().thread = std::thread([shared_work, done] {
            (*shared_work)();
            done->store(true, std::memory_order_release);
          });
          return;
        } catch (const std::system_error&) {
          running_.pop_back();  // no thread to be had: the request fails below
        }
      }
    }
    // The process is ending, or no thread could be started: the request is
    // aborted first, so running it here ends at once.
    abort->raise();
    (*shared_work)();
  }

 private:
  struct Running {
    std::shared_ptr<AbortSignal> abort;
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
  };
  std::mutex mutex_;
  std::list<Running> running_;
  bool closing_ = false;
};

RequestThreads& request_threads() {
  static RequestThreads threads;
  return threads;
}

}  // namespace

void start_request_thread(const asio::any_io_executor& executor, std::shared_ptr<AbortSignal> abort,
                          std::move_only_function<void()> body, std::move_only_function<void()> deliver) {
  auto completion = std::make_shared<PendingCompletion>(std::move(deliver));
  asio::use_service<PendingCompletions>(asio::query(executor, asio::execution::context)).watch(completion);
  request_threads().start(std::move(abort), [body = std::move(body), completion]() mutable {
    body();
    completion->deliver();
  });
}

}  // namespace harbex_live
