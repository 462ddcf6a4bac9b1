/*
 * Brings the installed overlay packages in line with the cloud catalog. One pass reads the stored
 * catalog, stops early when throttled or without a verification key, installs or reuses the
 * offered packages, drops those no longer offered, stores the new catalog and then repairs saved
 * settings that name missing packages. sync_overlay_packages lets one pass run at a time per
 * application and gives its result to callers who arrive meanwhile. run_overlay_package_sync
 * itself does nothing to keep two passes apart.
 */
#include "packages/package_sync.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "packages/cloud_http.h"
#include "packages/cloud_identity.h"
#include "packages/installed_catalog.h"
#include "packages/package_install.h"
#include "packages/package_paths.h"
#include "packages/package_refs.h"
#include "packages/package_signature.h"
#include "platform/build_settings.h"
#include "store/json_members.h"
#include "store/json_text.h"
#include "store/kv_store.h"
#include "store/registered_state.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// The running sync of the application, which later callers join.
struct OverlayPackageSyncGate {
  // Guards running and joined; it is not held while a sync runs.
  std::mutex m;
  std::optional<std::shared_future<DResult<OverlayPackageSyncStatus>>> running;
  int joined = 0;  // callers that joined a running sync, ever
};

std::shared_ptr<OverlayPackageSyncGate> sync_gate(platform::App& app) {
  return app.state_or_default<OverlayPackageSyncGate>();
}

// Returns a copy, or an empty array for a missing or mistyped member, so callers can loop over it
// without checks.
json array_member(const json& doc, const char* name) {
  if (doc.is_object()) {
    if (const auto it = doc.find(name); it != doc.end() && it->is_array()) return *it;
  }
  return json::array();
}

// The cloud catalog: an object with a "packages" array, or the failure.
DResult<json> fetch_catalog(const CloudHttpClient& client) {
  auto reply = cloud_get(client, cloud_endpoint("/api/overlay-packages/catalog"));
  if (!reply) return fail(reply.error());
  if (reply->status < 200 || reply->status > 299)
    return fail("Overlay package catalog failed: " + http_status_text(reply->status));
  auto doc = read_json_text(reply->body);
  if (!doc) return fail(doc.error());
  // Without this check a malformed answer would pass for an empty catalog, and the sync would
  // remove the installed packages.
  if (!doc->is_object() || !doc->contains("packages") || !(*doc)["packages"].is_array())
    return fail("Overlay package catalog failed: the answer has no \"packages\" array.");
  return doc;
}

// Best effort: neither a failed row deletion nor a folder that cannot be removed stops the sync.
// Without a version the folder is left alone, since its path is built from both id and version.
void remove_installed_package(StoreState& state, const json& record) {
  const std::string id = json_text_member(record, "packageId").value_or("");
  const std::string version = json_text_member(record, "version").value_or("");
  (void)kv_delete(state, kOverlayPackagesNamespace, installed_overlay_package_row_key(id, version));
  if (version.empty()) return;
  if (auto folder = safe_overlay_package_dir(state.data_dir, id, version)) {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
  }
}

bool same_package(const json& a, const json& b) {
  return json_text_member(a, "packageId") == json_text_member(b, "packageId") &&
         json_text_member(a, "version") == json_text_member(b, "version");
}

}  // namespace

nlohmann::ordered_json to_json(const OverlayPackageSyncStatus& s) {
  nlohmann::ordered_json out;
  out["checked"] = s.checked;
  out["changed"] = s.changed;
  out["source"] = s.source;
  out["catalog_version"] = s.catalog_version;
  out["last_checked_at"] = s.last_checked_at;
  out["next_check_after"] = s.next_check_after;
  out["package_count"] = s.package_count;
  out["installed_count"] = s.installed_count;
  out["skipped_count"] = s.skipped_count;
  out["error_count"] = s.error_count;
  return out;
}

bool cloud_sync_throttled(std::int64_t now, std::int64_t last_checked_at) {
  // A time ahead of now (the clock was set back) counts as stale.
  if (last_checked_at > now) return false;
  // Exactly one full interval after the last check this is already false, which agrees with the
  // next_check_after reported to callers.
  return now - last_checked_at < kCloudSyncIntervalMs;
}

DResult<OverlayPackageSyncStatus> run_overlay_package_sync(StoreState& state, bool force, Clock& clock) {
  const std::int64_t now = now_ms(clock);
  auto stored = get_overlay_package_catalog_value(state);
  if (!stored) return fail(stored.error());
  const std::int64_t previous_checked = json_member_i64(*stored, "lastCheckedAt").value_or(0);
  const std::string previous_version = json_text_member(*stored, "catalogVersion").value_or("");
  const json previous_records = array_member(*stored, "packages");
  const std::uint64_t previous_count = previous_records.size();

  OverlayPackageSyncStatus status;
  status.catalog_version = previous_version;
  status.last_checked_at = previous_checked;
  status.package_count = previous_count;
  // Nothing is written on this path, so throttled calls do not push the next check back.
  if (!force && cloud_sync_throttled(now, previous_checked)) {
    status.source = "cache-throttled";
    status.next_check_after = previous_checked + kCloudSyncIntervalMs;
    status.installed_count = previous_count;
    return status;
  }
  if (trim(build_settings().package_public_key_hex).empty()) {
    status.source = "no-package-pubkey";
    status.next_check_after = now + kCloudSyncIntervalMs;
    return status;
  }

  auto client = cloud_http_client();
  if (!client) return fail(client.error());
  // A failed fetch returns before any record, folder or check time is touched, so it does not
  // throttle the next call.
  auto catalog = fetch_catalog(*client);
  if (!catalog) return fail(catalog.error());
  const json& remote = (*catalog)["packages"];
  const std::string remote_version = json_text_member(*catalog, "catalogVersion").value_or("");
  // Built from the offer, not from what installs, so that a package whose install fails still
  // counts as offered below.
  InstalledPackageKeys listed;
  for (const json& entry : remote) {
    if (auto key = overlay_package_catalog_entry_key(entry)) listed.insert(*key);
  }

  json records = json::array();
  InstalledPackageKeys installed;
  for (const json& entry : remote) {
    auto record = install_overlay_package_from_catalog_entry(state, *client, entry, clock);
    // One failing package does not end the sync. A package made for another runtime is counted as
    // skipped, other failures as errors.
    if (!record) {
      const bool incompatible = record.error().package_failure == DesktopError::PackageFailure::IncompatibleRuntime;
      (incompatible ? status.skipped_count : status.error_count) += 1;
      continue;
    }
    if (auto key = overlay_package_record_key(*record)) installed.insert(*key);
    records.push_back(std::move(*record));
  }
  // Say A@1, B@1 and C@1 were stored, the cloud offers A@1 and B@1, and B@1 fails to install: A@1
  // has its new record, B@1 keeps the old one and C@1 is removed. The version is part of the key,
  // so once the cloud offers A@2 instead, A@1 is removed too.
  for (const json& previous : previous_records) {
    const auto key = overlay_package_record_key(previous);
    if (key && listed.contains(*key)) {
      // Still offered: keep the earlier record when this sync did not
      // install or reuse the package (its reinstall failed).
      const bool replaced = installed.contains(*key) || std::any_of(records.begin(), records.end(), [&](const json& r) {
                              return same_package(r, previous);
                            });
      if (!replaced) records.push_back(previous);
      continue;
    }
    remove_installed_package(state, previous);
  }

  // Count and keys are taken here because records is moved from when the catalog is stored.
  const std::uint64_t count = records.size();
  InstalledPackageKeys remaining;
  for (const json& record : records) {
    if (auto key = overlay_package_record_key(record)) remaining.insert(*key);
  }
  if (auto r = kv_set(state, kOverlayPackagesNamespace, kOverlayPackageCatalogKey,
                      json{{"catalogVersion", remote_version},
                           {"lastCheckedAt", now},
                           {"packages", std::move(records)},
                           {"runtimeApiVersion", kOverlayRuntimeApiVersion}});
      !r)
    return fail(r.error());
  // Works from the remaining keys, so settings that name a kept earlier package stay; a failed
  // repair counts as zero rows and does not fail the sync.
  const std::uint64_t rewritten = sanitize_overlay_package_refs_in_saved_state(state, remaining).value_or(0);

  status.checked = true;
  status.changed = remote_version != previous_version || previous_count != count || rewritten > 0;
  status.source = "remote";
  status.catalog_version = remote_version;
  status.last_checked_at = now;
  status.next_check_after = now + kCloudSyncIntervalMs;
  status.package_count = count;
  status.installed_count = count;
  return status;
}

DResult<OverlayPackageSyncStatus> sync_overlay_packages(platform::App& app, std::optional<bool> force) {
  auto state = require_state<StoreState>(app);
  if (!state) return fail(state.error());
  auto gate = sync_gate(app);
  std::promise<DResult<OverlayPackageSyncStatus>> done;
  std::optional<std::shared_future<DResult<OverlayPackageSyncStatus>>> running;
  {
    std::lock_guard lk(gate->m);
    // The first caller leaves a future for others and runs the sync; a later one copies it and
    // waits outside the lock. A joining caller's own force is not used, as the running sync keeps
    // the first caller's choice.
    if (gate->running) {
      running = gate->running;
      ++gate->joined;
    } else {
      gate->running = done.get_future().share();
    }
  }
  if (running) return running->get();
  DResult<OverlayPackageSyncStatus> result = fail("Overlay package sync failed.");
  try {
    result = run_overlay_package_sync(**state, force.value_or(false), app.clock());
  } catch (const std::exception& e) {
    // Waiting callers must never be left behind by an unexpected throw.
    result = fail(std::string("Overlay package sync failed: ") + e.what());
  }
  {
    // The gate is cleared before the result is published, so a caller arriving now starts a new
    // sync instead of joining a finished one; those already waiting hold their own copy of the
    // future.
    std::lock_guard lk(gate->m);
    gate->running.reset();
  }
  done.set_value(result);
  return result;
}

int overlay_package_sync_joined(platform::App& app) {
  auto gate = sync_gate(app);
  std::lock_guard lk(gate->m);
  return gate->joined;
}

}  // namespace velmo
