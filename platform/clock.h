#pragma once
// The clock every timing rule reads, so tests can drive time without waiting.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>

namespace velmo {

class Clock {
 public:
  using Mono = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  // Wall-clock milliseconds since the Unix epoch (negative before it).
  virtual std::int64_t wall_ms() = 0;
  virtual Mono monotonic() = 0;
  virtual void sleep_for(std::chrono::nanoseconds d) = 0;
  // Sleeps like sleep_for but wakes as soon as `stop` is requested; answers
  // false when it was woken by the stop, true when the time has passed.
  virtual bool sleep_for(std::chrono::nanoseconds d, const std::stop_token& stop) = 0;
};

// The real clock of the process.
Clock& system_clock();

// Milliseconds since the Unix epoch, 0 when the clock reads earlier.
std::int64_t now_ms();
std::int64_t now_ms(Clock& clock);

// A clock that only moves when a test advances it. Sleepers wake when the
// time they wait for has been reached.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t start_wall_ms = 1'700'000'000'000) : wall_(start_wall_ms) {}
  std::int64_t wall_ms() override;
  Mono monotonic() override;
  void sleep_for(std::chrono::nanoseconds d) override;
  bool sleep_for(std::chrono::nanoseconds d, const std::stop_token& stop) override;
  void advance(std::chrono::nanoseconds d);
  void set_wall_ms(std::int64_t ms);
  // Number of threads currently blocked in either sleep_for.
  int sleepers();
  // Blocks until `n` threads sleep (a test's way to know a worker is parked).
  void wait_for_sleepers(int n);

  // Blocks until `n` threads are parked on a wake time still in the future,
  // or until `stop()` holds (re-checked whenever poke() is called). Answers
  // whether the sleepers were found.
  bool wait_until_parked(int n, const std::function<bool()>& stop);
  // Wakes wait_until_parked() so that it re-checks its stop condition.
  void poke();
  // Moves time to the earliest wake time of the parked sleepers (nothing when
  // none is parked).
  void advance_to_next_wake();

 private:
  int parked_locked() const;

  std::mutex m_;
  std::condition_variable_any cv_;
  std::int64_t wall_;
  std::chrono::nanoseconds mono_{0};
  int sleepers_ = 0;
  std::multimap<std::chrono::nanoseconds, int> wakes_;  // wake time of each sleeper
};

}  // namespace velmo
