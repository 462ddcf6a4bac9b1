/*
 * Reads typed arguments out of a command's JSON object and words every refusal in one form. Each
 * take() first fetches its key, where required() and optional() settle what missing and null mean,
 * and then checks the JSON kind before copying the value out. Failures travel back as text in the
 * Arg, and nothing here throws on a wrong kind because the check comes before each get().
 */
#include "shell/command_args.h"

#include <cmath>
#include <limits>

namespace velmo::commands {
namespace {

// The reason is a sentence ending that follows the key, so a missing key of get_preference reads
// as: Command get_preference: argument, the key in backquotes, is missing.
std::string refuse(std::string_view command, std::string_view key, std::string_view why) {
  std::string out = "Command ";
  out.append(command).append(": argument `").append(key).append("` ").append(why);
  return out;
}

// The value under `key`; nothing when the key is missing (or the arguments
// are no object at all).
const Json* find(const Json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  // The pointer leads into args and holds only while args lives unchanged.
  return it == args.end() ? nullptr : &*it;
}

// The value of a required argument: missing and null both fail.
Arg<const Json*> required(const Json& args, const char* key, std::string_view command) {
  const Json* v = find(args, key);
  if (!v) return std::unexpected(refuse(command, key, "is missing."));
  if (v->is_null()) return std::unexpected(refuse(command, key, "must not be null."));
  return v;
}

// The value of an optional argument: missing and null both mean absent.
const Json* optional(const Json& args, const char* key) {
  const Json* v = find(args, key);
  return v && !v->is_null() ? v : nullptr;
}

Arg<std::string> as_text(const Json& v, std::string_view command, const char* key) {
  if (!v.is_string()) return std::unexpected(refuse(command, key, "must be a text."));
  return v.get<std::string>();
}

Arg<std::int64_t> as_integer(const Json& v, std::string_view command, const char* key) {
  // The library also reports unsigned values as integers, and its parser stores 5 as unsigned, so
  // those are held back for the range check below.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // 9223372036854775807 still fits and is converted; 9223372036854775808 is refused.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
    return std::unexpected(refuse(command, key, "is out of the integer range."));
  }
  // The reader gives a float for an integer below the signed 64-bit range.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // For example, -9223372036854775809 arrives as a whole float near -9.22e18 and gets the range
    // message, while 5.0 and 1.5 fall through to "must be an integer".
    if (std::trunc(d) == d && d < -9.2e18) return std::unexpected(refuse(command, key, "is out of the integer range."));
  }
  return std::unexpected(refuse(command, key, "must be an integer."));
}

}  // namespace

Arg<std::string> Text::take(const Json& args, std::string_view command) const {
  auto v = required(args, key, command);
  if (!v) return std::unexpected(v.error());
  return as_text(**v, command, key);
}

// Only a missing or null value becomes nullopt; a present value of the wrong kind is still
// refused.
Arg<std::optional<std::string>> OptText::take(const Json& args, std::string_view command) const {
  const Json* v = optional(args, key);
  if (!v) return std::nullopt;
  return as_text(*v, command, key);
}

Arg<std::int64_t> Integer::take(const Json& args, std::string_view command) const {
  auto v = required(args, key, command);
  if (!v) return std::unexpected(v.error());
  return as_integer(**v, command, key);
}

Arg<std::optional<std::int64_t>> OptInteger::take(const Json& args, std::string_view command) const {
  const Json* v = optional(args, key);
  if (!v) return std::nullopt;
  return as_integer(*v, command, key);
}

Arg<double> Number::take(const Json& args, std::string_view command) const {
  auto v = required(args, key, command);
  if (!v) return std::unexpected(v.error());
  // Integers count as numbers too, so 1 is taken as 1.0; the text "1" is refused.
  if (!(*v)->is_number()) return std::unexpected(refuse(command, key, "must be a number."));
  return (*v)->get<double>();
}

Arg<std::optional<bool>> OptBool::take(const Json& args, std::string_view command) const {
  const Json* v = optional(args, key);
  if (!v) return std::nullopt;
  // 0 and 1 are refused rather than read as false and true.
  if (!v->is_boolean()) return std::unexpected(refuse(command, key, "must be true or false."));
  return v->get<bool>();
}

Arg<Json> Value::take(const Json& args, std::string_view command) const {
  // Goes to find() directly because required() would refuse null, which is a proper value here;
  // only a missing key fails.
  const Json* v = find(args, key);
  if (!v) return std::unexpected(refuse(command, key, "is missing."));
  return *v;
}

// Null becomes absent, so unlike with Value the body cannot tell it from a missing key. No input
// is refused, which is why the command name goes unused.
Arg<std::optional<Json>> OptValue::take(const Json& args, std::string_view) const {
  const Json* v = optional(args, key);
  if (!v) return std::nullopt;
  return *v;
}

// One item that is no text refuses the whole list. An empty array gives a present, empty list,
// which differs from the nullopt of a missing key.
Arg<std::optional<std::vector<std::string>>> OptTextList::take(const Json& args, std::string_view command) const {
  const Json* v = optional(args, key);
  if (!v) return std::nullopt;
  if (!v->is_array()) return std::unexpected(refuse(command, key, "must be a list of texts."));
  std::vector<std::string> out;
  out.reserve(v->size());
  for (const auto& item : *v) {
    if (!item.is_string()) return std::unexpected(refuse(command, key, "must be a list of texts."));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Arg<UploadAssetInput> UploadInput::take(const Json& args, std::string_view command) const {
  auto v = required(args, key, command);
  if (!v) return std::unexpected(v.error());
  const Json& o = **v;
  if (!o.is_object()) return std::unexpected(refuse(command, key, "must be an object."));
  UploadAssetInput in;
  auto member = [&](const char* name, std::string& out) -> bool {
    auto it = o.find(name);
    if (it == o.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  // Each pair ties a member name to the field it fills. The first member that is missing or no
  // text ends the loop and is the one named in the message; empty text passes.
  for (auto [name, out] : {std::pair{"item_id", &in.item_id}, std::pair{"kind", &in.kind},
                           std::pair{"bytes_base64", &in.bytes_base64}, std::pair{"filename", &in.filename}}) {
    if (!member(name, *out))
      return std::unexpected(refuse(command, key, std::string("needs the text member `") + name + "`."));
  }
  // The only member that may be left out: missing or null leaves session_id as it was constructed,
  // but any other kind is refused.
  if (auto it = o.find("session_id"); it != o.end() && !it->is_null()) {
    if (!it->is_string()) return std::unexpected(refuse(command, key, "needs `session_id` as a text."));
    in.session_id = it->get<std::string>();
  }
  return in;
}

}  // namespace velmo::commands
