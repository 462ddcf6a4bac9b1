#pragma once
// Reading numbers that pages and stored entries carry, and adding them up
// without ever overflowing.
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace velmo {

// A JSON integer that fits a signed 64-bit value; nothing for fractions,
// larger numbers and every other kind of value.
inline std::optional<std::int64_t> json_i64(const nlohmann::json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

// The member `key` of an object read as json_i64; nothing when absent.
inline std::optional<std::int64_t> json_member_i64(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return json_i64(*it);
}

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
