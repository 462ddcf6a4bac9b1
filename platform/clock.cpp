/*
 * Supplies time in two forms: the process's real clocks, and a hand-driven clock whose readings
 * change only through its own methods. The hand-driven one guards its state with one mutex and
 * shares one condition variable between both sides. A sleeper registers its wake time and waits,
 * while advancing, poking and each sleeper's arrival or departure notify all waiters to re-check
 * their own condition.
 */
#include "platform/clock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmo {
namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t wall_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  Mono monotonic() override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::nanoseconds d) override { std::this_thread::sleep_for(d); }
  bool sleep_for(std::chrono::nanoseconds d, const std::stop_token& stop) override {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lk(m);
    // Nothing else notifies: only the stop or the time ends the wait.
    (void)cv.wait_for(lk, stop, d, [] { return false; });
    return !stop.stop_requested();
  }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

std::int64_t now_ms(Clock& clock) {
  const auto ms = clock.wall_ms();
  return ms < 0 ? 0 : ms;
}
std::int64_t now_ms() { return now_ms(system_clock()); }

std::int64_t ManualClock::wall_ms() {
  std::lock_guard lk(m_);
  return wall_;
}

Clock::Mono ManualClock::monotonic() {
  std::lock_guard lk(m_);
  return Mono(std::chrono::duration_cast<Mono::duration>(mono_));
}

void ManualClock::sleep_for(std::chrono::nanoseconds d) { (void)sleep_for(d, std::stop_token()); }

bool ManualClock::sleep_for(std::chrono::nanoseconds d, const std::stop_token& stop) {
  std::unique_lock lk(m_);
  // The deadline is fixed on entry, so small advances add up: with mono_ at 5 s and d of 10 s, the
  // sleeper returns once mono_ reaches 15 s. A zero or negative d is already due and does not
  // block.
  const auto until = mono_ + d;
  ++sleepers_;
  const auto entry = wakes_.emplace(until, 0);
  cv_.notify_all();
  const bool reached = cv_.wait(lk, stop, [&] { return mono_ >= until; });
  wakes_.erase(entry);
  --sleepers_;
  cv_.notify_all();
  return reached;
}

void ManualClock::advance(std::chrono::nanoseconds d) {
  std::lock_guard lk(m_);
  mono_ += d;
  wall_ += std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  cv_.notify_all();
}

void ManualClock::set_wall_ms(std::int64_t ms) {
  std::lock_guard lk(m_);
  wall_ = ms;
}

int ManualClock::sleepers() {
  std::lock_guard lk(m_);
  return sleepers_;
}

void ManualClock::wait_for_sleepers(int n) {
  std::unique_lock lk(m_);
  cv_.wait(lk, [&] { return sleepers_ >= n; });
}

int ManualClock::parked_locked() const {
  int n = 0;
  // Starting past mono_ leaves out sleepers that are due but have not yet run to erase their
  // entry; they are about to wake, not parked.
  for (auto it = wakes_.upper_bound(mono_); it != wakes_.end(); ++it) ++n;
  return n;
}

bool ManualClock::wait_until_parked(int n, const std::function<bool()>& stop) {
  std::unique_lock lk(m_);
  cv_.wait(lk, [&] { return parked_locked() >= n || stop(); });
  return parked_locked() >= n;
}

void ManualClock::poke() {
  std::lock_guard lk(m_);
  cv_.notify_all();
}

void ManualClock::advance_to_next_wake() {
  std::lock_guard lk(m_);
  auto it = wakes_.upper_bound(mono_);
  if (it == wakes_.end()) return;
  // With mono_ at 2 s and wake times of 5 s and 9 s, time moves by 3 s and only the first sleeper
  // becomes due.
  const auto d = it->first - mono_;
  mono_ = it->first;
  wall_ += std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  cv_.notify_all();
}

}  // namespace velmo
