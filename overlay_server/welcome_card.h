#pragma once
// The welcome card of an overlay package session: the welcome alert's
// configuration turned into a template id, font size, visible fields, status
// text and a ready HTML fragment whose placeholders the package page fills.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmo {

// "&", "<", ">", '"' and "'" as entities; everything else unchanged.
std::string escape_html(std::string_view text);

// {"fontSize", "htmlTemplate", "kind", "statusText", "templateId",
// "visibleFields"}; missing or mistyped members take their defaults.
nlohmann::json welcome_card_template_payload(const nlohmann::json& config);

}  // namespace velmo
