/*
 * Builds the welcome card payload from an alert's configuration: defaults are filled in first,
 * then the visibility flags are settled, then the HTML is put together. Configured text is escaped
 * on its way into the HTML, while the payload's own templateId and statusText stay unescaped. The
 * HTML holds the same elements whatever the flags say; the flags travel beside it in
 * visibleFields.
 */
#include "overlay_server/welcome_card.h"

#include <cstdint>
#include <optional>

#include "store/json_members.h"

namespace velmo {
namespace {

// Absent or mistyped gives nothing rather than false, so the caller can tell a missing switch from
// one that is set to off.
std::optional<bool> bool_member(const nlohmann::json& obj, const char* name) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input means that the "&" of an added entity is not escaped again: "<"
  // becomes "&lt;", not "&amp;lt;". Bytes of multi-byte UTF-8 characters take the default branch
  // unchanged.
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

nlohmann::json welcome_card_template_payload(const nlohmann::json& config) {
  const std::string template_id = json_text_member(config, "templateId").value_or("glass");
  const std::string status_text = json_text_member(config, "statusText").value_or("Sudah Join");
  const std::int64_t font_size = json_member_i64(config, "fontSize").value_or(18);

  // The reference below may bind to this object, so it needs a name and a lifetime that covers the
  // uses of the lambda.
  const nlohmann::json empty = nlohmann::json::object();
  auto vf_it = config.is_object() ? config.find("visibleFields") : config.end();
  const nlohmann::json& visible = (config.is_object() && vf_it != config.end()) ? *vf_it : empty;
  // The nested flag wins, then the one at the top level of the configuration, then true. With
  // visibleFields {"avatar": "no"} and showAvatar false, the text is not a boolean and is passed
  // over, so the result is false.
  auto field = [&](const char* name, const char* fallback) {
    if (auto v = bool_member(visible, name)) return *v;
    return bool_member(config, fallback).value_or(true);
  };
  // "time" is reported as hidden whatever the configuration says, and the HTML has no element for
  // it.
  nlohmann::json fields{{"avatar", field("avatar", "showAvatar")},
                        {"badgeLevelUser", field("badgeLevelUser", "badgeLevelUser")},
                        {"message", field("message", "message")},
                        {"time", false},
                        {"username", field("username", "showUsername")}};

  std::string html;
  html +=
      "<div class=\"velmo-welcome-card velmo-welcome-card-" + escape_html(template_id) + "\" data-velmo-welcome-card>";
  html += "<img data-velmo-field=\"avatar\" class=\"velmo-welcome-avatar\" src=\"{{avatar}}\" alt=\"\">";
  html += "<span data-velmo-field=\"copy\" class=\"velmo-welcome-copy\">";
  html += "<span data-velmo-field=\"username\" class=\"velmo-welcome-name\">{{displayName}}</span>";
  html += "<span data-velmo-field=\"badgeLevelUser\" class=\"velmo-welcome-level\">{{level}}</span>";
  html += "<span data-velmo-field=\"message\" class=\"velmo-welcome-message\">" + escape_html(status_text) + "</span>";
  html += "</span></div>";

  return nlohmann::json{{"fontSize", font_size},           {"htmlTemplate", std::move(html)},
                        {"kind", "welcome-card-template"}, {"statusText", status_text},
                        {"templateId", template_id},       {"visibleFields", std::move(fields)}};
}

}  // namespace velmo
