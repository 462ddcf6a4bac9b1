#pragma once
// The one writer of the webcast frames. Generated code lists a written type's
// fields in tag order (visit_fields); this writer measures them, allocates
// exactly that many bytes and writes them. A field equal to its default (0,
// false, empty text, bytes or map) is left out; a map is written one entry per
// key in key order, key at tag 1 and value at tag 2, each left out of its entry
// when empty.
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "harbex_live/schema/value_types.h"

namespace harbex_live::schema::wire {

inline constexpr std::uint8_t kVarint = 0;
inline constexpr std::uint8_t kLengthDelimited = 2;

// The values written as their bytes after a length.
template <class S>
concept ByteString = std::is_same_v<S, std::string> || std::is_same_v<S, Bytes>;

inline std::size_t varint_size(std::uint64_t v) noexcept {
  return static_cast<std::size_t>((std::bit_width(v | 1) + 6) / 7);
}

inline std::uint8_t* put_varint(std::uint8_t* p, std::uint64_t v) noexcept {
  while (v >= 0x80) {
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

inline std::size_t key_size(std::uint32_t tag) noexcept { return varint_size(std::uint64_t{tag} << 3); }
inline std::uint8_t* put_key(std::uint8_t* p, std::uint32_t tag, std::uint8_t wire_type) noexcept {
  return put_varint(p, (std::uint64_t{tag} << 3) | wire_type);
}

// Numbers are written as varints of their 64-bit pattern (an int32 sign-extended).
template <std::integral N>
std::uint64_t varint_value(N v) noexcept {
  if constexpr (std::is_same_v<N, bool>) {
    return v ? 1 : 0;
  } else {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
  }
}

template <std::integral N>
bool is_default(N v) noexcept {
  return v == N{};
}
inline bool is_default(const std::string& v) noexcept { return v.empty(); }
inline bool is_default(const Bytes& v) noexcept { return v.empty(); }
template <class K, class V>
bool is_default(const std::map<K, V>& v) noexcept {
  return v.empty();
}

// Size and bytes of one value with its key, whether or not it is default.
template <std::integral N>
std::size_t value_size(std::uint32_t tag, N v) noexcept {
  return key_size(tag) + varint_size(varint_value(v));
}
template <std::integral N>
std::uint8_t* put_value(std::uint8_t* p, std::uint32_t tag, N v) noexcept {
  return put_varint(put_key(p, tag, kVarint), varint_value(v));
}

template <ByteString S>
std::size_t value_size(std::uint32_t tag, const S& v) noexcept {
  return key_size(tag) + varint_size(v.size()) + v.size();
}
template <ByteString S>
std::uint8_t* put_value(std::uint8_t* p, std::uint32_t tag, const S& v) noexcept {
  p = put_varint(put_key(p, tag, kLengthDelimited), v.size());
  if (!v.empty()) std::memcpy(p, v.data(), v.size());
  return p + v.size();
}

template <class K, class V>
std::size_t entry_size(const K& key, const V& value) noexcept {
  return (is_default(key) ? 0 : value_size(1, key)) + (is_default(value) ? 0 : value_size(2, value));
}

template <class K, class V>
std::size_t value_size(std::uint32_t tag, const std::map<K, V>& map) noexcept {
  std::size_t n = 0;
  for (const auto& [key, value] : map) {
    const std::size_t entry = entry_size(key, value);
    n += key_size(tag) + varint_size(entry) + entry;
  }
  return n;
}
template <class K, class V>
std::uint8_t* put_value(std::uint8_t* p, std::uint32_t tag, const std::map<K, V>& map) noexcept {
  for (const auto& [key, value] : map) {
    p = put_varint(put_key(p, tag, kLengthDelimited), entry_size(key, value));
    if (!is_default(key)) p = put_value(p, 1, key);
    if (!is_default(value)) p = put_value(p, 2, value);
  }
  return p;
}

struct Sizer {
  std::size_t size = 0;
  template <class V>
  void operator()(std::uint32_t tag, const V& v) noexcept {
    if (!is_default(v)) size += value_size(tag, v);
  }
};

struct Putter {
  std::uint8_t* p;
  template <class V>
  void operator()(std::uint32_t tag, const V& v) noexcept {
    if (!is_default(v)) p = put_value(p, tag, v);
  }
};

// `visit_fields(message, f)` is generated for each written type and calls
// f(tag, field) in ascending tag order.
template <class T>
std::vector<std::uint8_t> encode(const T& message) {
  Sizer sizer;
  visit_fields(message, sizer);
  std::vector<std::uint8_t> out(sizer.size);
  Putter putter{out.data()};
  visit_fields(message, putter);
  return out;
}

}  // namespace harbex_live::schema::wire
