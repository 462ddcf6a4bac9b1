/*
 * Overwrites the shared build settings from the environment and puts together the values the
 * release check starts from.
 */
#include "shell/cloud_settings.h"

#include "config/app_config.h"
#include "platform/build_settings.h"
#include "store/text.h"

namespace velmo {

void apply_cloud_settings_from_env(const platform::EnvLookup& env) {
  const auto take = [&](const char* name, std::string& setting) {
    if (auto value = env(name); value && is_valid_utf8(*value)) setting = *value;
  };
  // This is a reference to the shared settings, so the call must come before they are read, for
  // example by the start-up sync.
  auto& settings = build_settings();
  take("VELMO_REMOTE_CONFIG_URL", settings.remote_config_url);
  take("VELMO_CLOUD_BASE_URL", settings.cloud_base_url);
  take("VELMO_PACKAGE_PUBLIC_KEY", settings.package_public_key_hex);
}

ReleaseCheckDefaults release_check_defaults() {
  return ReleaseCheckDefaults{app_config().version, "linux", machine_arch_name()};
}

}  // namespace velmo
