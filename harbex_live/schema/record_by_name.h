#pragma once
// The record reader of every type of the description, chosen by type name:
// for tests and fuzzing, which walk the whole schema. The live client uses
// decode<T>() and decode_message() of schema.h instead.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "harbex_live/schema/decode_error.h"

namespace harbex_live::schema {

// Reads `bytes` as one whole record of the named type under the nesting
// budget of 100; std::nullopt when no type has that name.
std::optional<DecodeResult<void>> decode_record_by_name(std::string_view type_name,
                                                        std::span<const std::uint8_t> bytes);

// Every type name of the description, sorted.
std::vector<std::string_view> record_type_names();

}  // namespace harbex_live::schema
