#pragma once
// Reading one member of a JSON object sent by a page, where a missing member
// and a member of another kind both count as absent.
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

}  // namespace velmo
