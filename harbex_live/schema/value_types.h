#pragma once
// The value types of the webcast records beside the standard ones: Bytes for
// byte strings (ByteView in view records) and Opt<T> for optional nested
// records.
//
// Opt<T>: an optional nested record, kept on the heap. It reads like
// std::optional (has_value(), `if (opt)`, `*opt`, `opt->field`,
// `opt == std::nullopt`) and copies deeply, but an absent record costs one
// pointer, so large records stay small and a record may hold a list of its
// own kind.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace harbex_live::schema {

// A byte string field (payloads, blobs kept undecoded).
using Bytes = std::vector<std::uint8_t>;
// A byte string of a view record: the bytes in place in the decoded input.
using ByteView = std::span<const std::uint8_t>;

template <class T>
class Opt {
 public:
  Opt() noexcept = default;
  Opt(std::nullopt_t) noexcept {}
  Opt(const T& value) : ptr_(std::make_unique<T>(value)) {}
  Opt(T&& value) : ptr_(std::make_unique<T>(std::move(value))) {}
  Opt(const Opt& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  Opt(Opt&&) noexcept = default;
  ~Opt() = default;

  Opt& operator=(const Opt& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
    return *this;
  }
  Opt& operator=(Opt&&) noexcept = default;
  Opt& operator=(std::nullopt_t) noexcept {
    ptr_.reset();
    return *this;
  }

  [[nodiscard]] bool has_value() const noexcept { return ptr_ != nullptr; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

  T& operator*() noexcept { return *ptr_; }
  const T& operator*() const noexcept { return *ptr_; }
  T* operator->() noexcept { return ptr_.get(); }
  const T* operator->() const noexcept { return ptr_.get(); }

  template <class... Args>
  T& emplace(Args&&... args) {
    ptr_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *ptr_;
  }
  void reset() noexcept { ptr_.reset(); }

  friend bool operator==(const Opt& a, const Opt& b) {
    if (!a.ptr_ || !b.ptr_) return a.ptr_ == b.ptr_;
    return *a.ptr_ == *b.ptr_;
  }
  friend bool operator==(const Opt& a, std::nullopt_t) noexcept { return !a.ptr_; }

 private:
  std::unique_ptr<T> ptr_;
};

}  // namespace harbex_live::schema
