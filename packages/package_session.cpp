/*
 * Turns a session token into what a shown overlay package needs to start. The token's stored
 * record names the package, session, configuration and theme; later lookups take their keys from
 * that record, so the query supplies nothing but the token. The token has to exist and be
 * unexpired before the package is looked up, and a failure up to that point ends in a 403. After
 * that, settings that are missing fall back to defaults instead of failing the request.
 */
#include "packages/package_session.h"

#include "game_dock/app_state.h"
#include "live/live_state.h"
#include "overlay_server/overlay_config.h"
#include "overlay_server/welcome_card.h"
#include "packages/installed_catalog.h"
#include "packages/package_signature.h"
#include "packages/package_tokens.h"
#include "routes/request_helpers.h"
#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/registered_state.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

LocalHttpResponse forbidden(const std::string& text) {
  return json_http_response(403, "Forbidden", json{{"ok", false}, {"error", text}});
}

// The stored configuration chosen by overlay and configuration id, else the
// state's "joinOverlay", else null.
json session_config(StoreState& store, const std::string& sid, const std::string& overlay_id, const std::string& cfg,
                    const json& app_state) {
  // Both ids must be non-blank for a lookup. A failed lookup, or a stored entry whose "config" is
  // absent or null, falls through to the app state rather than ending the request.
  if (!trim(overlay_id).empty() && !trim(cfg).empty()) {
    if (auto found = get_overlay_config(store, sid, overlay_id, cfg)) {
      if (found->is_object() && found->contains("config") && !(*found)["config"].is_null()) return (*found)["config"];
    }
  }
  if (app_state.is_object() && app_state.contains("joinOverlay")) return app_state["joinOverlay"];
  return nullptr;
}

// The number of the latest viewer join; 0 when the live state is missing or its lock broken.
std::int64_t latest_join_seq(platform::App& app) {
  auto live = app.state<LiveState>();
  if (!live) return 0;
  auto lock = live->tiktok.lock_unless_broken();
  return lock ? (*lock)->join_seq : 0;
}

}  // namespace

LocalHttpResponse local_overlay_package_session_response(platform::App& app, std::string_view query) {
  auto store = require_state<StoreState>(app);
  if (!store) return forbidden(store.error().display());
  const std::string token = query_value(query, "token").value_or("");
  auto stored = kv_get(**store, kOverlayPackageTokensNamespace, token);
  if (!stored) return forbidden(stored.error().display());
  if (!stored->has_value()) return forbidden("Session token overlay package tidak ditemukan.");
  const json& record = **stored;
  if (!overlay_package_token_valid(record, now_ms(app.clock())))
    return forbidden("Session token overlay package sudah kedaluwarsa.");
  // Kept in a local because the optional view passed below points into this string; a record
  // without a version passes nullopt.
  const auto version = json_text_member(record, "version");
  auto package = find_installed_overlay_package(**store, json_text_member(record, "packageId").value_or(""),
                                                version ? std::optional<std::string_view>(*version) : std::nullopt);
  if (!package) return forbidden(package.error().display());
  if (!package->has_value()) return forbidden("Overlay package belum terpasang.");

  const std::string sid = json_text_member(record, "sessionId").value_or("default");
  const std::string overlay_id = json_text_member(record, "overlayId").value_or("");
  const std::string cfg = json_text_member(record, "cfg").value_or("");
  const std::string theme_id = json_text_member(record, "themeId").value_or("");
  // A state that cannot be read becomes an empty object, so the overlay still starts, then without
  // a "joinOverlay" to fall back on.
  const json app_state = get_app_state(**store, sid).value_or(json::object());
  const json config =
      overlay_config_with_theme_override(session_config(**store, sid, overlay_id, cfg, app_state), theme_id);
  // The type is checked first, since get<bool>() throws on a non-boolean; anything but true means
  // a live overlay.
  const bool preview =
      record.contains("previewMode") && record["previewMode"].is_boolean() && record["previewMode"].get<bool>();
  // With join_seq at 41 a live session gets "since": 41 and can poll from there; a preview gets 0,
  // as its sample joins are posted by the shell page.
  const std::int64_t since = latest_join_seq(app);

  json package_record = overlay_package_served_record(std::move(**package));
  return json_http_response(
      200, "OK",
      json{{"ok", true},
           {"runtimeApiVersion", kOverlayRuntimeApiVersion},
           {"runtimeMode", preview ? "preview" : "overlay"},
           {"token", token},
           {"package", std::move(package_record)},
           {"session", {{"sessionId", sid}, {"overlayId", overlay_id}, {"cfg", cfg}, {"themeId", theme_id}}},
           {"eventTransport", preview ? json{{"mode", "post-message"}, {"since", 0}}
                                      : json{{"mode", "poll"}, {"apiBaseUrl", ""}, {"since", since}}},
           {"welcomeCard", welcome_card_template_payload(config)},
           {"state", app_state},
           {"config", config}});
}

}  // namespace velmo
