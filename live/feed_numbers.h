#pragma once
// The sequence number of feed entries, and adding up numbers that pages and
// stored entries carry without ever overflowing.
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "store/json_members.h"

namespace velmo {

// The sequence value of a feed or join entry: its "seq" as a signed 64-bit
// integer; missing, fractional, out-of-range or non-numbers count as 0.
inline std::int64_t feed_seq_value(const nlohmann::json& entry) {
  return json_member_i64(entry, "seq").value_or(0);
}

// Sums and products that saturate at the signed 64-bit limits.
inline std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t out;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  std::int64_t out;
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace velmo
