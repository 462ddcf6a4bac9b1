/*
 * Replaces references to packages that are not installed with fixed fallback names for animations
 * and themes. A reference is made of a prefix, an id, "@" and a version, and is looked up as
 * "id@version" among the installed keys. The saved-state pass copies each row, cleans the copy and
 * writes it back only when something changed and the stored row is still the one that was read.
 */
#include "packages/package_refs.h"

#include <utility>

#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::string_view kAnimationPrefix = "remote-animation:";
constexpr std::string_view kThemePrefix = "remote-theme:";

// Members of an app state document that hold one overlay's configuration,
// with the overlay id each stands for.
constexpr std::pair<const char*, const char*> kAppStateOverlays[] = {
    {"joinOverlay", "join-main"},
    {"followerAlertOverlay", "follower-alert-main"},
    {"giftAlertOverlay", "gift-alert-main"},
    {"likeAlertOverlay", "like-alert-main"},
    {"likeOverlay", "like-overlay"},
    {"brandingFocusOverlay", "branding-focus"},
    {"viewerStatusOverlay", "viewer-status"},
    {"leaderboardOverlay", "leaderboard"},
};

std::string default_theme(const json& config, const std::optional<std::string>& overlay_id) {
  // The config's own id wins over the one the caller passes. With neither, no comparison below
  // matches and the members decide.
  const auto id = json_text_member(config, "id").has_value() ? json_text_member(config, "id") : overlay_id;
  if (id == "join-main") return "glass";
  if (id == "chat-highlight") return "minimalist-white-highlight";
  if (id == "gift-alert-main") return "premium-neon-banner";
  if (id == "like-alert-main") return "glow-heart";
  if (id == "follower-alert-main") return "minimal-purple";
  // Without a known id the shape of the config decides, with milestones tested before the two
  // message members.
  if (config.contains("milestones")) return "glow-heart";
  if (config.contains("displaySeconds") && config.contains("messageText")) return "minimal-purple";
  return "glass";
}

// Sets the text member to `value` when `replace` says so; true when it did.
template <class Replace>
bool reset_text(json& config, const char* name, Replace replace) {
  const auto it = config.find(name);
  // A missing member is not added, and a value that is not text is left alone.
  if (it == config.end() || !it->is_string()) return false;
  auto next = replace(it->get_ref<const std::string&>());
  if (!next) return false;
  *it = std::move(*next);
  return true;
}

// The app state document with its overlay configurations cleaned; true when
// anything changed.
bool sanitize_app_state_document(json& doc, const InstalledPackageKeys& installed) {
  if (!doc.is_object()) return false;
  // Joined with |=, which still cleans the later overlays after one has changed; || would skip
  // them.
  bool changed = false;
  for (const auto& [member, overlay_id] : kAppStateOverlays) {
    const auto it = doc.find(member);
    if (it != doc.end() && it->is_object())
      changed |= sanitize_overlay_package_refs_in_config(*it, installed, std::string(overlay_id));
  }
  if (const auto it = doc.find("overlays"); it != doc.end() && it->is_array()) {
    // Array elements pass no overlay id, so their own "id" or shape picks the theme.
    for (json& element : *it) changed |= sanitize_overlay_package_refs_in_config(element, installed, std::nullopt);
  }
  return changed;
}

}  // namespace

bool remote_package_ref_missing(std::string_view text, std::string_view prefix, const InstalledPackageKeys& installed) {
  if (!text.starts_with(prefix)) return false;
  const std::string_view rest = text.substr(prefix.size());
  const auto at = rest.rfind('@');
  if (at == std::string_view::npos) return false;
  const std::string id = trim(rest.substr(0, at));
  const std::string version = trim(rest.substr(at + 1));
  // A reference with either part blank, like one without "@", is not reported as missing.
  if (id.empty() || version.empty()) return false;
  return !installed.contains(id + "@" + version);
}

bool is_remote_random_flicker_animation(std::string_view text) {
  // Only the name is matched without regard to case; the prefix must be in lower case.
  return text.starts_with(kAnimationPrefix) && ascii_lower(text).find("random-flicker-pop") != std::string::npos;
}

bool sanitize_overlay_package_refs_in_config(json& config, const InstalledPackageKeys& installed,
                                             const std::optional<std::string>& overlay_id) {
  if (!config.is_object()) return false;
  const std::string theme = default_theme(config, overlay_id);
  const auto animation = [&](const std::string& text) -> std::optional<std::string> {
    if (is_remote_random_flicker_animation(text)) return "random-flicker-pop";
    if (remote_package_ref_missing(text, kAnimationPrefix, installed)) return "floating-animation-horizontal";
    return std::nullopt;
  };
  const auto theme_ref = [&](std::string fallback) {
    // Holds its own copy of the fallback, because the returned lambda outlives the parameter of
    // theme_ref.
    return [&installed, fallback = std::move(fallback)](const std::string& text) -> std::optional<std::string> {
      if (remote_package_ref_missing(text, kThemePrefix, installed)) return fallback;
      return std::nullopt;
    };
  };
  bool changed = reset_text(config, "animation", animation);
  changed |= reset_text(config, "joinAnimation", animation);
  changed |= reset_text(config, "templateId", theme_ref("glass"));
  changed |= reset_text(config, "themeId", theme_ref(theme));
  return changed;
}

DResult<std::uint64_t> sanitize_overlay_package_refs_in_saved_state(StoreState& state,
                                                                    const InstalledPackageKeys& installed) {
  std::uint64_t written = 0;
  // Writes the changed row back unless it was saved again since the listing.
  const auto write_back = [&](const char* ns, const std::string& key, const json& seen,
                              const json& next) -> DResult<void> {
    auto replaced = kv_replace_if_unchanged(state, ns, key, seen, next);
    if (!replaced) return fail(replaced.error());
    // A row that was saved in between adds 0, so the result is the number of rows really replaced.
    written += *replaced ? 1 : 0;
    return {};
  };

  auto app_states = kv_list_namespace(state, "app_state");
  if (!app_states) return fail(app_states.error());
  for (const auto& [key, doc] : *app_states) {
    json next = doc;
    if (!sanitize_app_state_document(next, installed)) continue;
    // A failure ends the pass; rows replaced before it are not put back here.
    if (auto r = write_back("app_state", key, doc, next); !r) return fail(r.error());
  }

  auto configs = kv_list_namespace(state, "overlay_config");
  if (!configs) return fail(configs.error());
  for (const auto& [key, row] : *configs) {
    if (!row.is_object() || !row.contains("config")) continue;
    json next = row;
    // The overlay id comes from the row, beside the config; a row without one still gets its theme
    // from the config's own members.
    if (!sanitize_overlay_package_refs_in_config(next["config"], installed, json_text_member(row, "overlayId")))
      continue;
    if (auto r = write_back("overlay_config", key, row, next); !r) return fail(r.error());
  }
  return written;
}

}  // namespace velmo
