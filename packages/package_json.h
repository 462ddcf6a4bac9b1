#pragma once
// Reading JSON texts that come from the cloud (catalog answers, signed
// payloads): exactly one value, or a Json error with the reader's text.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

DResult<nlohmann::json> read_package_json(std::string_view text);

// The member `name` trimmed of white space when it is a text that is not
// blank; nothing otherwise.
std::optional<std::string> non_blank_text_member(const nlohmann::json& object, const char* name);

}  // namespace velmo
