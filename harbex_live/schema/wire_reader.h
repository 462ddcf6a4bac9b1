#pragma once
// The one reader behind every webcast record. The generated code only maps a
// tag to a field (merge_field per record type); every rule of reading lives
// here: keys, wire types, varints, UTF-8 text, nested records with the
// nesting budget, packed and unpacked numbers, maps, skipping, and the error
// context each holder adds on the way out.
//
// A nested record is read in place against the whole input: a field that runs
// past the record's declared end (but not past the input) is caught at the end
// of the record as "delimited length exceeded".
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "harbex_live/schema/decode_error.h"
#include "harbex_live/schema/value_types.h"

namespace harbex_live::schema::wire {

enum class WireType : std::uint8_t {
  Varint = 0,
  SixtyFourBit = 1,
  LengthDelimited = 2,
  StartGroup = 3,
  EndGroup = 4,
  ThirtyTwoBit = 5,
};

// Nesting budget of a message decode; each nested record (and map entry) is
// read with one less than its holder.
inline constexpr int kRecursionLimit = 100;

struct Reader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  DecodeError* error;

  [[nodiscard]] std::size_t remaining() const noexcept { return static_cast<std::size_t>(end - p); }

  // Failure paths: set the description (or add a context pair) and return
  // false, so that a caller can write `return ok || r.fail(...)`.
  [[gnu::cold, gnu::noinline]] bool fail(const char* description);
  [[gnu::cold, gnu::noinline]] bool fail_wire_type(WireType actual, WireType expected);
  [[gnu::cold, gnu::noinline]] bool context(std::string_view type, std::string_view field);
};

bool read_varint_slow(Reader& r, std::uint64_t& value);
bool read_key_slow(Reader& r, std::uint64_t key, std::uint32_t& tag, WireType& wire_type);
bool skip_field(Reader& r, WireType wire_type, std::uint32_t tag, int budget);
bool valid_utf8(const std::uint8_t* data, std::size_t size) noexcept;

inline bool read_varint(Reader& r, std::uint64_t& value) {
  if (r.p != r.end && *r.p < 0x80) [[likely]] {
    value = *r.p++;
    return true;
  }
  return read_varint_slow(r, value);
}

inline bool read_key(Reader& r, std::uint32_t& tag, WireType& wire_type) {
  std::uint64_t key;
  if (!read_varint(r, key)) [[unlikely]]
    return false;
  // One check covers keys above 32 bits, wire types 6 and 7 and tag 0.
  if (key <= 0xFFFFFFFFu && (key & 7) <= 5 && key >= 8) [[likely]] {
    tag = static_cast<std::uint32_t>(key >> 3);
    wire_type = static_cast<WireType>(key & 7);
    return true;
  }
  return read_key_slow(r, key, tag, wire_type);
}

inline bool expect(Reader& r, WireType actual, WireType expected) {
  return actual == expected || r.fail_wire_type(actual, expected);
}

// Reads a length prefix that must fit in the remaining input.
inline bool read_length(Reader& r, std::size_t& length) {
  std::uint64_t value;
  if (!read_varint(r, value)) [[unlikely]]
    return false;
  if (value > r.remaining()) [[unlikely]]
    return r.fail("buffer underflow");
  length = static_cast<std::size_t>(value);
  return true;
}

// ---- scalars: the last value that arrives wins ----

inline bool read_field(Reader& r, WireType wt, int, std::int32_t& out) {
  std::uint64_t v = 0;
  if (!expect(r, wt, WireType::Varint) || !read_varint(r, v)) return false;
  out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // low 32 bits, no range check
  return true;
}

inline bool read_field(Reader& r, WireType wt, int, std::int64_t& out) {
  std::uint64_t v = 0;
  if (!expect(r, wt, WireType::Varint) || !read_varint(r, v)) return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

inline bool read_field(Reader& r, WireType wt, int, std::uint64_t& out) {
  return expect(r, wt, WireType::Varint) && read_varint(r, out);
}

inline bool read_field(Reader& r, WireType wt, int, bool& out) {
  std::uint64_t v = 0;
  if (!expect(r, wt, WireType::Varint) || !read_varint(r, v)) return false;
  out = v != 0;
  return true;
}

inline bool read_field(Reader& r, WireType wt, int, std::string& out) {
  std::size_t n = 0;
  if (!expect(r, wt, WireType::LengthDelimited) || !read_length(r, n)) return false;
  if (!valid_utf8(r.p, n)) [[unlikely]]
    return r.fail("invalid string value: data is not UTF-8 encoded");
  out.assign(reinterpret_cast<const char*>(r.p), n);
  r.p += n;
  return true;
}

inline bool read_field(Reader& r, WireType wt, int, Bytes& out) {
  std::size_t n = 0;
  if (!expect(r, wt, WireType::LengthDelimited) || !read_length(r, n)) return false;
  out.assign(r.p, r.p + n);
  r.p += n;
  return true;
}

// Views: the same checks, the text or bytes left in place in the input.
inline bool read_field(Reader& r, WireType wt, int, std::string_view& out) {
  std::size_t n = 0;
  if (!expect(r, wt, WireType::LengthDelimited) || !read_length(r, n)) return false;
  if (!valid_utf8(r.p, n)) [[unlikely]]
    return r.fail("invalid string value: data is not UTF-8 encoded");
  out = std::string_view(reinterpret_cast<const char*>(r.p), n);
  r.p += n;
  return true;
}

inline bool read_field(Reader& r, WireType wt, int, ByteView& out) {
  std::size_t n = 0;
  if (!expect(r, wt, WireType::LengthDelimited) || !read_length(r, n)) return false;
  out = ByteView(r.p, n);
  r.p += n;
  return true;
}

// ---- nested records ----

// Reads one length-delimited record and merges its fields into `record`:
// scalars replaced, lists appended, nested records merged.
template <class T>
bool read_record(Reader& r, WireType wt, int budget, T& record) {
  if (!expect(r, wt, WireType::LengthDelimited)) return false;
  if (budget == 0) [[unlikely]]
    return r.fail("recursion limit reached");
  std::size_t n = 0;
  if (!read_length(r, n)) return false;
  const std::uint8_t* limit = r.p + n;
  while (r.p < limit) {
    std::uint32_t tag = 0;
    WireType field_wt{};
    if (!read_key(r, tag, field_wt) || !merge_field(record, tag, field_wt, r, budget - 1)) return false;
  }
  return r.p == limit || r.fail("delimited length exceeded");
}

template <class T>
bool read_field(Reader& r, WireType wt, int budget, Opt<T>& out) {
  if (!out) out.emplace();
  return read_record(r, wt, budget, *out);
}

// ---- repeated fields: each occurrence appends ----

template <class T>
bool read_field(Reader& r, WireType wt, int budget, std::vector<T>& out) {
  if (!expect(r, wt, WireType::LengthDelimited)) return false;
  return read_record(r, wt, budget, out.emplace_back());
}

inline bool read_field(Reader& r, WireType wt, int budget, std::vector<std::string>& out) {
  if (!expect(r, wt, WireType::LengthDelimited)) return false;
  return read_field(r, wt, budget, out.emplace_back());
}

inline bool read_field(Reader& r, WireType wt, int budget, std::vector<Bytes>& out) {
  if (!expect(r, wt, WireType::LengthDelimited)) return false;
  return read_field(r, wt, budget, out.emplace_back());
}

// Repeated numbers take both forms, in any mix: a length-delimited run of
// varints, or one varint per occurrence.
template <class N>
bool read_numbers(Reader& r, WireType wt, std::vector<N>& out) {
  std::uint64_t v = 0;
  if (wt == WireType::LengthDelimited) {
    std::size_t n = 0;
    if (!read_length(r, n)) return false;
    const std::uint8_t* limit = r.p + n;
    while (r.p < limit) {
      if (!read_varint(r, v)) return false;
      out.push_back(static_cast<N>(v));
    }
    return r.p == limit || r.fail("delimited length exceeded");
  }
  if (!expect(r, wt, WireType::Varint) || !read_varint(r, v)) return false;
  out.push_back(static_cast<N>(v));
  return true;
}

inline bool read_field(Reader& r, WireType wt, int, std::vector<std::int32_t>& out) { return read_numbers(r, wt, out); }
inline bool read_field(Reader& r, WireType wt, int, std::vector<std::int64_t>& out) { return read_numbers(r, wt, out); }

// ---- maps: entries of key (tag 1) and value (tag 2); a later key replaces ----

template <class V>
bool read_map_value(Reader& r, WireType wt, int budget, V& value) {
  if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string> || std::is_same_v<V, Bytes> ||
                std::is_same_v<V, std::string_view> || std::is_same_v<V, ByteView>) {
    return read_field(r, wt, budget, value);
  } else {
    return read_record(r, wt, budget, value);
  }
}

template <class K, class V>
bool read_field(Reader& r, WireType wt, int budget, std::map<K, V>& out) {
  if (!expect(r, wt, WireType::LengthDelimited)) return false;
  if (budget == 0) [[unlikely]]
    return r.fail("recursion limit reached");
  std::size_t n = 0;
  if (!read_length(r, n)) return false;
  const std::uint8_t* limit = r.p + n;
  K key{};
  V value{};
  while (r.p < limit) {
    std::uint32_t tag = 0;
    WireType entry_wt{};
    if (!read_key(r, tag, entry_wt)) return false;
    bool ok;
    if (tag == 1) {
      ok = read_field(r, entry_wt, budget - 1, key);
    } else if (tag == 2) {
      ok = read_map_value(r, entry_wt, budget - 1, value);
    } else {
      ok = skip_field(r, entry_wt, tag, budget - 1);
    }
    if (!ok) return false;
  }
  if (r.p != limit) return r.fail("delimited length exceeded");
  out.insert_or_assign(std::move(key), std::move(value));
  return true;
}

// ---- a whole message ----

// Reads `size` bytes as one message of type T, with the full nesting budget.
template <class T>
bool read_message(const std::uint8_t* data, std::size_t size, T& message, DecodeError& error) {
  Reader r{data, data + size, &error};
  while (r.p != r.end) {
    std::uint32_t tag = 0;
    WireType wt{};
    if (!read_key(r, tag, wt) || !merge_field(message, tag, wt, r, kRecursionLimit)) return false;
  }
  return true;
}

}  // namespace harbex_live::schema::wire
