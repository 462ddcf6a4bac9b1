#pragma once
// The error of every webcast decode: what went wrong and where.
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harbex_live::schema {

struct DecodeError {
  // What went wrong, for example "invalid varint" or
  // "invalid wire type: Varint (expected LengthDelimited)".
  std::string description;
  // (type name, field name) pairs from the innermost field outwards, for
  // example {"WebcastMessage", "payload"}, {"WebcastResponse", "messages"}.
  // The names are static texts of the schema.
  std::vector<std::pair<std::string_view, std::string_view>> context;

  // "failed to decode Protobuf message: " + "Type.field: " per pair + description.
  [[nodiscard]] std::string to_string() const;

  bool operator==(const DecodeError&) const = default;
};

template <class T>
using DecodeResult = std::expected<T, DecodeError>;

}  // namespace harbex_live::schema
