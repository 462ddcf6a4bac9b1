/*
 * Builds wire bytes piece by piece as strings that tests join with +, so a field can be sent with
 * a right or a wrong wire type. The field builders put a key before the payload, and both key and
 * length go through varint. bytes turns the result into the view the reader takes, without owning
 * it, so the string must outlive the view.
 */
#pragma once
// Hand-built protobuf bytes for the schema tests.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace schema_test {

inline std::string varint(std::uint64_t v) {
  std::string out;
  // Seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes ac 02.
  while (v >= 0x80) {
    out.push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
  return out;
}

// The low three bits hold the wire type, so tag 1 with type 2 gives 0a.
inline std::string key(std::uint64_t tag, unsigned wire_type) { return varint((tag << 3) | wire_type); }

// Field `tag` as a varint (wire type 0).
inline std::string num(std::uint64_t tag, std::uint64_t v) { return key(tag, 0) + varint(v); }
// Field `tag` as a length-delimited value (wire type 2).
inline std::string len(std::uint64_t tag, std::string_view body) {
  return key(tag, 2) + varint(body.size()) + std::string(body);
}
inline std::string fixed32(std::uint64_t tag) { return key(tag, 5) + std::string(4, '\0'); }
inline std::string fixed64(std::uint64_t tag) { return key(tag, 1) + std::string(8, '\0'); }

inline std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline std::string hex(std::span<const std::uint8_t> b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t c : b) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
inline std::string hex(std::string_view s) { return hex(bytes(s)); }

}  // namespace schema_test
