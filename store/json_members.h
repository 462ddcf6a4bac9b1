#pragma once
// Reading values of JSON documents that pages send and entries store, where
// a missing member and a member of another kind both count as absent.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace velmo {

// The member `name` when `object` is an object and the member is a text.
inline std::optional<std::string> json_text_member(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A JSON integer that fits a signed 64-bit value; nothing for fractions,
// larger numbers and every other kind of value.
inline std::optional<std::int64_t> json_i64(const nlohmann::json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

// The member `name` of an object read as json_i64; nothing when absent.
inline std::optional<std::int64_t> json_member_i64(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  return json_i64(*it);
}

// The member `name` of an object when it is a JSON number of any kind, as a
// 64-bit floating-point value; nothing when absent or of another kind.
inline std::optional<double> json_member_number(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace velmo
