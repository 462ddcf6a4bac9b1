#pragma once
// The overlay package catalog sync: fetch the cloud catalog (at most once per
// 30 minutes unless forced), install or reuse every listed package, remove
// those no longer listed, store the installed catalog and reset saved
// references to removed packages. One sync runs at a time.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::int64_t kCloudSyncIntervalMs = 1'800'000;

struct OverlayPackageSyncStatus {
  bool checked = false;
  bool changed = false;
  std::string source;
  std::string catalog_version;
  std::int64_t last_checked_at = 0;
  std::int64_t next_check_after = 0;
  std::uint64_t package_count = 0;
  std::uint64_t installed_count = 0;
  std::uint64_t skipped_count = 0;
  std::uint64_t error_count = 0;
};
nlohmann::ordered_json to_json(const OverlayPackageSyncStatus& status);

// Whether an unforced cloud sync at `now` is answered from what is stored:
// less than 30 minutes after `last_checked_at`, or that time lies ahead.
bool cloud_sync_throttled(std::int64_t now, std::int64_t last_checked_at);

// One sync over the state, at the clock's time. Not single-flight by itself.
DResult<OverlayPackageSyncStatus> run_overlay_package_sync(StoreState& state, bool force, Clock& clock);

// The sync of the application: a caller that comes while a sync runs waits
// for it and receives its result.
DResult<OverlayPackageSyncStatus> sync_overlay_packages(platform::App& app, std::optional<bool> force);

// How many callers so far joined a sync that was already running.
int overlay_package_sync_joined(platform::App& app);

}  // namespace velmo
