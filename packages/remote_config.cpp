/*
 * Keeps a stored copy of the remote configuration manifest up to date and reports what a sync did.
 * A sync reads the stored manifest first, since its check time decides on throttling, its entity
 * tag makes the request conditional and its versions are the base for "changed". Throttled and
 * endpoint-less calls answer from the stored copy without writing. A 304 renews only the check
 * time, while a full answer replaces the whole document.
 */
#include "packages/remote_config.h"

#include "packages/cloud_http.h"
#include "packages/package_sync.h"
#include "store/json_members.h"
#include "store/json_text.h"
#include "store/kv_store.h"
#include "store/sha256.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kRemoteConfigNamespace = "remote_config";
constexpr const char* kManifestKey = "manifest";

struct ManifestSummary {
  std::string config_version;
  std::string theme_manifest_version;
  std::uint64_t theme_count = 0;
};

// Missing versions become empty texts, and "themes" that is absent or not an array counts as 0, so
// a first sync can be summarised too.
ManifestSummary summary_of(const json& doc) {
  ManifestSummary s;
  s.config_version = json_text_member(doc, "configVersion").value_or("");
  s.theme_manifest_version = json_text_member(doc, "themeManifestVersion").value_or("");
  if (doc.is_object()) {
    if (const auto it = doc.find("themes"); it != doc.end() && it->is_array()) s.theme_count = it->size();
  }
  return s;
}

// Leaves `checked` and `changed` false and both times 0; the sync fills in those that apply to its
// outcome.
RemoteConfigStatus status_of(const char* source, const ManifestSummary& s) {
  RemoteConfigStatus out;
  out.source = source;
  out.config_version = s.config_version;
  out.theme_manifest_version = s.theme_manifest_version;
  out.theme_count = s.theme_count;
  return out;
}

}  // namespace

nlohmann::ordered_json to_json(const RemoteConfigStatus& s) {
  nlohmann::ordered_json out;
  out["checked"] = s.checked;
  out["changed"] = s.changed;
  out["source"] = s.source;
  out["config_version"] = s.config_version;
  out["theme_manifest_version"] = s.theme_manifest_version;
  out["last_checked_at"] = s.last_checked_at;
  out["next_check_after"] = s.next_check_after;
  out["theme_count"] = s.theme_count;
  return out;
}

// Bytes that are not valid UTF-8 are written as the replacement character, where the writer's
// default would throw.
std::string canonical_json_text(const json& doc) {
  // nlohmann's objects keep their keys in byte order; its writer escapes
  // only what JSON requires, with lower-case \u00xx for other controls, and
  // writes floats in their shortest round-trip form.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One unfit byte drops the whole value. A carriage return or line feed therefore cannot reach the
// If-None-Match line that a later sync builds from the stored tag.
std::string storable_etag(const std::optional<std::string>& header) {
  if (!header) return {};
  for (unsigned char c : *header) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return {};
  }
  return *header;
}

DResult<RemoteConfigStatus> sync_remote_config(StoreState& state, const std::string& url, std::optional<bool> force,
                                               Clock& clock) {
  const std::int64_t now = now_ms(clock);
  auto stored = kv_get(state, kRemoteConfigNamespace, kManifestKey);
  if (!stored) return fail(stored.error());
  const json previous = stored->value_or(json());
  const std::int64_t previous_checked =
      stored->has_value() ? json_member_i64(previous, "lastCheckedAt").value_or(0) : 0;
  const ManifestSummary before = summary_of(previous);

  // With a check stored at 1000000, unforced calls from then until just before 2800000 end here,
  // and 2800000 is the time reported for the next check.
  if (!force.value_or(false) && cloud_sync_throttled(now, previous_checked)) {
    auto s = status_of("cache-throttled", before);
    s.last_checked_at = previous_checked;
    s.next_check_after = previous_checked + kCloudSyncIntervalMs;
    return s;
  }
  // The stored check time stays as it was, so this outcome does not throttle a later call that
  // does have a URL.
  if (trim(url).empty()) {
    auto s = status_of("no-endpoint", before);
    s.last_checked_at = previous_checked;
    s.next_check_after = now + kCloudSyncIntervalMs;
    return s;
  }

  std::vector<std::string> headers;
  if (auto etag = json_text_member(previous, "etag")) headers.push_back("If-None-Match: " + *etag);
  CloudHttpClient client;
  client.protocols = "http,https";
  auto reply = cloud_get(client, url, {}, headers);
  if (!reply) return fail(reply.error());

  if (reply->status == 304) {
    // A 304 brings no new manifest, so the stored one is kept and only its check time moves.
    json doc = previous.is_object() ? previous : json::object();
    doc["lastCheckedAt"] = now;
    if (auto r = kv_set(state, kRemoteConfigNamespace, kManifestKey, doc); !r) return fail(r.error());
    auto s = status_of("not-modified", summary_of(doc));
    s.checked = true;
    s.last_checked_at = now;
    s.next_check_after = now + kCloudSyncIntervalMs;
    return s;
  }
  if (reply->status < 200 || reply->status > 299)
    return fail("Remote config failed: " + http_status_text(reply->status));
  auto body = read_json_text(reply->body);
  if (!body) return fail(body.error());
  json doc = body->is_null() ? json::object() : std::move(*body);
  if (!doc.is_object()) return fail("Remote config failed: the answer is not a JSON object.");
  // Set after parsing, so the tag from the response header replaces an "etag" member of the body.
  doc["etag"] = storable_etag(reply->etag);
  doc["lastCheckedAt"] = now;
  doc["checksum"] = sha256_hex(canonical_json_text(doc));
  const ManifestSummary after = summary_of(doc);
  if (auto r = kv_set(state, kRemoteConfigNamespace, kManifestKey, doc); !r) return fail(r.error());
  auto s = status_of("remote", after);
  s.checked = true;
  // Only the two versions are compared: a different theme count under the same versions is not a
  // change. On a first sync the old versions are empty, so a manifest that names a version counts
  // as changed.
  s.changed =
      after.config_version != before.config_version || after.theme_manifest_version != before.theme_manifest_version;
  s.last_checked_at = now;
  s.next_check_after = now + kCloudSyncIntervalMs;
  return s;
}

}  // namespace velmo
