#pragma once
// The cloud settings that the environment may give at start-up, and what the
// release check sends by default.
#include "packages/release_check.h"
#include "platform/paths.h"

namespace velmo {

// VELMO_REMOTE_CONFIG_URL names the remote configuration manifest;
// VELMO_CLOUD_BASE_URL and VELMO_PACKAGE_PUBLIC_KEY replace the built-in
// cloud origin and package verification key (a staging cloud, a test
// stand-in). Values that are not valid UTF-8 are ignored.
void apply_cloud_settings_from_env(const platform::EnvLookup& env);

// This program's version, "linux" and the machine's architecture.
ReleaseCheckDefaults release_check_defaults();

}  // namespace velmo
