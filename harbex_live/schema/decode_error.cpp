/*
 * Joins a decode failure into one line: fixed prefix, context pairs in stored order (innermost
 * first), then the description.
 */
#include "harbex_live/schema/decode_error.h"

namespace harbex_live::schema {

std::string DecodeError::to_string() const {
  std::string out = "failed to decode Protobuf message: ";
  for (const auto& [type, field] : context) {
    out.append(type).append(".").append(field).append(": ");
  }
  out += description;
  return out;
}

}  // namespace harbex_live::schema
