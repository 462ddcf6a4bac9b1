#include "platform/child_watch.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>

namespace velmo::platform {
namespace {

// How often the children are checked while there are any. A child's end
// sends no wake-up of its own to this thread, so it looks now and then.
constexpr std::chrono::milliseconds kCheckEvery{100};

// True once `pid` has ended (or is no child to wait for); its status in `status`.
bool ended_now(pid_t pid, int& status) {
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r == 0) return false;
    if (errno != EINTR) return true;  // not ours (or already reaped): nothing left to wait for
  }
}

}  // namespace

ChildWatch::ChildWatch() : thread_([this](const std::stop_token& stop) { run(stop); }) {}

ChildWatch::~ChildWatch() { stop(); }

void ChildWatch::watch(pid_t pid, Ended ended) {
  {
    std::lock_guard lk(m_);
    if (thread_.get_stop_token().stop_requested()) return;
    children_.push_back({pid, std::move(ended)});
  }
  cv_.notify_all();
}

void ChildWatch::stop() {
  thread_.request_stop();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ChildWatch::run(const std::stop_token& stop) {
  std::unique_lock lk(m_);
  while (!stop.stop_requested()) {
    if (children_.empty()) {
      cv_.wait(lk, stop, [&] { return !children_.empty(); });
      continue;
    }
    std::vector<std::pair<Ended, int>> done;
    for (auto it = children_.begin(); it != children_.end();) {
      int status = 0;
      if (ended_now(it->pid, status)) {
        done.emplace_back(std::move(it->ended), status);
        it = children_.erase(it);
      } else {
        ++it;
      }
    }
    if (!done.empty()) {
      // The completions run without the lock: they may start more children.
      lk.unlock();
      for (auto& [ended, status] : done)
        if (ended) ended(status);
      lk.lock();
      continue;
    }
    (void)cv_.wait_for(lk, stop, kCheckEvery, [] { return false; });
  }
}

}  // namespace velmo::platform
