#pragma once
// A small protobuf writer and reader for the live stand-ins and tests. It is
// written apart from the client's schema on purpose: fixtures encoded here
// check the client's decoding, not the other way round.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo::fakes::pb {

class Writer {
 public:
  Writer& varint(std::uint32_t tag, std::uint64_t value) {
    key(tag, 0);
    raw_varint(value);
    return *this;
  }
  Writer& bytes(std::uint32_t tag, std::string_view value) {
    key(tag, 2);
    raw_varint(value.size());
    out_.append(value.data(), value.size());
    return *this;
  }
  Writer& message(std::uint32_t tag, const Writer& inner) { return bytes(tag, inner.str()); }
  const std::string& str() const { return out_; }

 private:
  void key(std::uint32_t tag, std::uint32_t wire) { raw_varint((static_cast<std::uint64_t>(tag) << 3) | wire); }
  void raw_varint(std::uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<char>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
  }
  std::string out_;
};

// One field as read: a varint value or a length-delimited value.
struct Field {
  std::uint32_t tag = 0;
  std::uint32_t wire = 0;
  std::uint64_t number = 0;
  std::string bytes;
};

// Reads the top-level fields of a message; nothing when it is malformed.
inline std::optional<std::vector<Field>> read(std::string_view data) {
  std::vector<Field> fields;
  std::size_t i = 0;
  auto varint = [&](std::uint64_t& out) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (i >= data.size()) return false;
      auto b = static_cast<unsigned char>(data[i++]);
      out |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  };
  while (i < data.size()) {
    std::uint64_t key = 0;
    if (!varint(key)) return std::nullopt;
    Field f;
    f.tag = static_cast<std::uint32_t>(key >> 3);
    f.wire = static_cast<std::uint32_t>(key & 7);
    if (f.wire == 0) {
      if (!varint(f.number)) return std::nullopt;
    } else if (f.wire == 2) {
      std::uint64_t len = 0;
      if (!varint(len) || len > data.size() - i) return std::nullopt;
      f.bytes.assign(data.substr(i, len));
      i += len;
    } else {
      return std::nullopt;
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

// The first field with `tag`, if any.
inline const Field* find(const std::vector<Field>& fields, std::uint32_t tag) {
  for (const Field& f : fields)
    if (f.tag == tag) return &f;
  return nullptr;
}

}  // namespace velmo::fakes::pb
