/*
 * Lets callers treat a missing, blank or non-text member alike, so that one check is enough to
 * refuse or replace it.
 */
#include "packages/package_json.h"

#include "store/json_members.h"
#include "store/text.h"

namespace velmo {

std::optional<std::string> non_blank_text_member(const nlohmann::json& object, const char* name) {
  auto text = json_text_member(object, name);
  if (!text) return std::nullopt;
  std::string trimmed = trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace velmo
