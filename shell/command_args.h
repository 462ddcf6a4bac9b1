#pragma once
// Taking a command's arguments out of its one JSON object, by key and kind.
// No value is converted: a string of digits is no integer and a number with
// a fraction is no integer either. A failure names the command and the key.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "overlay_server/asset_upload.h"

namespace velmo::commands {

using Json = nlohmann::json;
template <class T>
using Arg = std::expected<T, std::string>;
// The object under "input" of the upload command, as the upload reads it.
using UploadAssetInput = velmo::UploadAssetInput;

// Argument kinds. Each names its key and takes its value out of the
// arguments of `command`.
struct Text {
  const char* key;
  using type = std::string;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct OptText {
  const char* key;
  using type = std::optional<std::string>;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct Integer {
  const char* key;
  using type = std::int64_t;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct OptInteger {
  const char* key;
  using type = std::optional<std::int64_t>;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct Number {
  const char* key;
  using type = double;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct OptBool {
  const char* key;
  using type = std::optional<bool>;
  Arg<type> take(const Json& args, std::string_view command) const;
};
// Any value; JSON null is passed on as null.
struct Value {
  const char* key;
  using type = Json;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct OptValue {
  const char* key;
  using type = std::optional<Json>;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct OptTextList {
  const char* key;
  using type = std::optional<std::vector<std::string>>;
  Arg<type> take(const Json& args, std::string_view command) const;
};
struct UploadInput {
  const char* key;
  using type = UploadAssetInput;
  Arg<type> take(const Json& args, std::string_view command) const;
};

}  // namespace velmo::commands
