/*
 * Encodes a record in two walks over its fields: Sizer adds up the exact byte count, then Putter
 * writes the fields into a buffer of that size. Nested records go back through record_size and
 * put_record, so both walks recurse in the same way. Putter writes through a bare pointer without
 * a bounds check, so every rule on what to leave out must be the same in both visitors. Change one
 * only together with the other.
 */
#pragma once
// Test-only writer for any webcast record: encode(record) gives the bytes the
// push service would send for it, so tests and loopback stand-ins can build
// service messages from the typed records. The program itself writes only the
// three frames of schema.h.
//
//   sc::WebcastGiftMessage gift;
//   gift.gift_details.emplace().diamond_count = 1;
//   std::vector<std::uint8_t> payload = schema_test::encode(gift);
//
// Fields equal to their default are left out; a present nested record is
// written even when empty; lists of numbers are written packed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "harbex_live/schema/gen/visit_fields.h"
#include "harbex_live/schema/schema.h"
#include "harbex_live/schema/wire_writer.h"

namespace schema_test {

namespace detail {

namespace w = harbex_live::schema::wire;
using harbex_live::schema::Bytes;
using harbex_live::schema::Opt;

// Declared early because one_size and put_one call these, while their definitions need Sizer and
// Putter, which in turn use one_size and put_one.
template <class T>
std::size_t record_size(const T& record);
template <class T>
std::uint8_t* put_record(std::uint8_t* p, const T& record);

// Anything not listed here is taken for a nested record and walked with visit_fields.
template <class T>
constexpr bool is_plain_v = std::is_integral_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Bytes>;

// One value under `tag`, written whether or not it is default.
template <class V>
std::size_t one_size(std::uint32_t tag, const V& v) {
  if constexpr (is_plain_v<V>) {
    return w::value_size(tag, v);
  } else {
    // Key, length, then body: an empty record under tag 1 still takes two bytes, the key and a
    // zero length.
    const std::size_t n = record_size(v);
    return w::key_size(tag) + w::varint_size(n) + n;
  }
}
template <class V>
std::uint8_t* put_one(std::uint8_t* p, std::uint32_t tag, const V& v) {
  if constexpr (is_plain_v<V>) {
    return w::put_value(p, tag, v);
  } else {
    // The length stands before the body, so the nested record is measured again here before it is
    // written.
    p = w::put_varint(w::put_key(p, tag, w::kLengthDelimited), record_size(v));
    return put_record(p, v);
  }
}

template <class K, class V>
std::size_t entry_size(const K& key, const V& value) {
  // A map entry is a small record with the key as field 1 and the value as field 2. Default keys
  // and plain default values are left out, so "k" with an empty text takes three bytes; a record
  // value is counted even when empty.
  std::size_t n = w::is_default(key) ? 0 : w::value_size(1, key);
  if constexpr (is_plain_v<V>) {
    if (!w::is_default(value)) n += w::value_size(2, value);
  } else {
    n += one_size(2, value);
  }
  return n;
}

struct Sizer {
  std::size_t size = 0;
  // Not being a template, this overload wins for Bytes over the templates below.
  void operator()(std::uint32_t tag, const Bytes& v) {
    if (!v.empty()) size += w::value_size(tag, v);
  }
  template <class V>
  void operator()(std::uint32_t tag, const V& v) {
    if (!w::is_default(v)) size += w::value_size(tag, v);
  }
  template <class T>
  void operator()(std::uint32_t tag, const Opt<T>& v) {
    if (v) size += one_size(tag, *v);
  }
  template <class T>
  void operator()(std::uint32_t tag, const std::vector<T>& v) {
    if constexpr (std::is_integral_v<T>) {
      if (v.empty()) return;
      std::size_t n = 0;
      // Packed form has one key and one length for the whole list: {1, 300} under tag 1 has a
      // payload of 1 + 2 bytes and takes 5 in all.
      for (T x : v) n += w::varint_size(w::varint_value(x));
      size += w::key_size(tag) + w::varint_size(n) + n;
    } else {
      // Each element has its own key and is counted even when empty, so the list keeps its length.
      for (const auto& x : v) size += one_size(tag, x);
    }
  }
  template <class K, class V>
  void operator()(std::uint32_t tag, const std::map<K, V>& m) {
    for (const auto& [key, value] : m) {
      const std::size_t n = entry_size(key, value);
      size += w::key_size(tag) + w::varint_size(n) + n;
    }
  }
};

struct Putter {
  // The next free byte; each call moves it past what it wrote, and put_record hands the final
  // position back.
  std::uint8_t* p;
  void operator()(std::uint32_t tag, const Bytes& v) {
    if (!v.empty()) p = w::put_value(p, tag, v);
  }
  template <class V>
  void operator()(std::uint32_t tag, const V& v) {
    if (!w::is_default(v)) p = w::put_value(p, tag, v);
  }
  template <class T>
  void operator()(std::uint32_t tag, const Opt<T>& v) {
    if (v) p = put_one(p, tag, *v);
  }
  template <class T>
  void operator()(std::uint32_t tag, const std::vector<T>& v) {
    if constexpr (std::is_integral_v<T>) {
      if (v.empty()) return;
      std::size_t n = 0;
      for (T x : v) n += w::varint_size(w::varint_value(x));
      p = w::put_varint(w::put_key(p, tag, w::kLengthDelimited), n);
      for (T x : v) p = w::put_varint(p, w::varint_value(x));
    } else {
      for (const auto& x : v) p = put_one(p, tag, x);
    }
  }
  template <class K, class V>
  void operator()(std::uint32_t tag, const std::map<K, V>& m) {
    for (const auto& [key, value] : m) {
      // entry_size must count exactly what the next lines write, or the length would cover too few
      // or too many bytes.
      p = w::put_varint(w::put_key(p, tag, w::kLengthDelimited), entry_size(key, value));
      if (!w::is_default(key)) p = w::put_value(p, 1, key);
      if constexpr (is_plain_v<V>) {
        if (!w::is_default(value)) p = w::put_value(p, 2, value);
      } else {
        p = put_one(p, 2, value);
      }
    }
  }
};

template <class T>
std::size_t record_size(const T& record) {
  Sizer s;
  // The total is read from s afterwards, so the walk has to work on this object and not on a copy.
  visit_fields(record, s);
  return s.size;
}

template <class T>
std::uint8_t* put_record(std::uint8_t* p, const T& record) {
  Putter putter{p};
  visit_fields(record, putter);
  return putter.p;
}

}  // namespace detail

template <class T>
std::vector<std::uint8_t> encode(const T& record) {
  // Too small a size would let Putter write past the end; too large a one would leave zero bytes
  // after the record.
  std::vector<std::uint8_t> out(detail::record_size(record));
  detail::put_record(out.data(), record);
  return out;
}

}  // namespace schema_test
