/*
 * Builds DesktopError values and turns them into text for users or for diagnosis. The factories
 * fill the struct by position, so reordering its fields would silently put values in the wrong
 * place.
 */
#include "store/desktop_error.h"

#include <nlohmann/json.hpp>

namespace velmo {

DesktopError DesktopError::message(std::string text) { return {Kind::Message, std::move(text), {}}; }
DesktopError DesktopError::io(const std::error_code& ec) { return {Kind::Io, ec.message(), {}}; }
DesktopError DesktopError::io(std::string text) { return {Kind::Io, std::move(text), {}}; }
// The low byte of an extended code is the primary one: 2067 (SQLITE_CONSTRAINT_UNIQUE) gives 19
// (SQLITE_CONSTRAINT).
DesktopError DesktopError::sql(std::string text, int extended_code) {
  return {Kind::Sql, std::move(text), {}, extended_code & 0xff, extended_code};
}
DesktopError DesktopError::json(std::string text) { return {Kind::Json, std::move(text), {}}; }
DesktopError DesktopError::http(std::string text) { return {Kind::Http, std::move(text), {}}; }
DesktopError DesktopError::crypto() { return {Kind::Crypto, {}, {}}; }

std::string DesktopError::display() const { return kind == Kind::Crypto ? std::string("encryption failed") : text; }

std::string DesktopError::debug() const {
  // JSON quoting escapes quotes and control characters; the replace handler substitutes invalid
  // UTF-8, where the default would throw.
  const auto quoted = [](const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  switch (kind) {
    case Kind::Message:
      return "Message(" + quoted(text) + ")";
    case Kind::Io:
      return "Io(" + quoted(text) + ")";
    case Kind::Sql:
      return "Sql(" + quoted(text) + ")";
    case Kind::Json:
      return "Json(" + quoted(text) + ")";
    case Kind::Http:
      return "Http(" + quoted(text) + ")";
    case Kind::Crypto:
      return "Crypto";
  }
  return "Message(\"\")";
}

}  // namespace velmo
