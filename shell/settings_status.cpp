#include "shell/settings_status.h"

#include "game_dock/app_state.h"
#include "packages/cloud_identity.h"
#include "store/kv_store.h"

namespace velmo {
namespace {

using nlohmann::json;

// The five members of the stored remote configuration manifest the status
// shows; a member the manifest has is copied as stored, null included.
json remote_config_summary(const std::optional<json>& manifest) {
  json out{
      {"appliedAt", 0}, {"checksum", ""}, {"configVersion", ""}, {"lastCheckedAt", 0}, {"themeManifestVersion", ""}};
  if (manifest && manifest->is_object()) {
    for (auto member = out.begin(); member != out.end(); ++member) {
      if (const auto it = manifest->find(member.key()); it != manifest->end()) member.value() = *it;
    }
  }
  return out;
}

}  // namespace

DResult<json> get_settings_status(StoreState& store, const std::optional<std::string>& session_id) {
  const std::string sid = session_id ? *session_id : std::string(kDefaultSessionId);

  auto client_uuid = get_or_create_client_uuid(store);
  if (!client_uuid) return fail(client_uuid.error());

  // Neither read fails the status: a missing row, a failed read and a row
  // that cannot be opened all read as nothing stored.
  std::optional<json> manifest;
  if (auto stored = kv_get(store, "remote_config", "manifest"); stored) manifest = std::move(*stored);
  const auto app_state = kv_get(store, kAppStateNamespace, sid);
  const bool app_state_exists = app_state && app_state->has_value();

  return json{
      {"account", {{"clientUuid", *client_uuid}, {"subject", "default"}}},
      {"appState", {{"exists", app_state_exists}}},
      {"cloud", {{"baseUrl", cloud_base_url()}}},
      {"database", "sqlite-encrypted-kv"},
      {"ok", true},
      {"remoteConfig", remote_config_summary(manifest)},
      {"sessionId", sid},
  };
}

}  // namespace velmo
