#pragma once
// A value behind its own mutex. A holder that leaves by an exception marks the
// lock broken for the rest of the process, so later users can answer the
// fixed "... lock failed." text instead of reading half-changed data.
#include <exception>
#include <expected>
#include <mutex>
#include <optional>
#include <utility>

#include "store/desktop_error.h"

namespace velmo {

template <class T>
class Guarded {
 public:
  class Lock {
   public:
    Lock(Lock&& o) noexcept : g_(std::exchange(o.g_, nullptr)), lk_(std::move(o.lk_)), exc_(o.exc_) {}
    Lock& operator=(Lock&&) = delete;
    ~Lock() {
      if (g_ && std::uncaught_exceptions() > exc_) g_->broken_ = true;
    }
    T& operator*() { return g_->value_; }
    T* operator->() { return &g_->value_; }

   private:
    friend class Guarded;
    explicit Lock(Guarded* g) : g_(g), lk_(g->m_), exc_(std::uncaught_exceptions()) {}
    Guarded* g_;
    std::unique_lock<std::mutex> lk_;
    int exc_;
  };

  Guarded() = default;
  explicit Guarded(T v) : value_(std::move(v)) {}

  // Waits for the lock; answers nothing when an earlier holder left it broken.
  std::optional<Lock> lock_unless_broken() {
    Lock l(this);
    if (broken_) return std::nullopt;
    return std::optional<Lock>(std::move(l));
  }
  // The lock, or a Message error with the member's fixed text.
  std::expected<Lock, DesktopError> lock(const char* broken_text) {
    auto l = lock_unless_broken();
    if (!l) return std::unexpected(DesktopError::message(broken_text));
    return std::move(*l);
  }
  // Test hook and escape hatch for a holder that failed without an exception.
  void mark_broken() {
    std::lock_guard lk(m_);
    broken_ = true;
  }
  bool is_broken() {
    std::lock_guard lk(m_);
    return broken_;
  }

 private:
  std::mutex m_;
  T value_{};
  bool broken_ = false;
};

}  // namespace velmo
