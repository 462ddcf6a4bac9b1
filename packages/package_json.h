#pragma once
// Members of JSON values that come from the cloud (catalog entries, signed
// payloads, installed records). Their texts are read with read_json_text.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace velmo {

// The member `name` trimmed of white space when it is a text that is not
// blank; nothing otherwise.
std::optional<std::string> non_blank_text_member(const nlohmann::json& object, const char* name);

}  // namespace velmo
