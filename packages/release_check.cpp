/*
 * Asks the cloud release endpoint about one version, platform and processor, then stamps the
 * answer with the check time and the values sent, stores it and returns it. The values are settled
 * before the request, so the query and the record carry the same three. A failed request or an
 * unusable answer returns before the store is written.
 */
#include "packages/release_check.h"

#include "packages/cloud_http.h"
#include "packages/cloud_identity.h"
#include "store/json_text.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// A value of blanks counts as not given, and " 1.2 " becomes "1.2". The fallback is returned as it
// stands, untrimmed.
std::string settled(const std::optional<std::string>& given, const std::string& fallback) {
  std::string value = given ? trim(*given) : std::string();
  return value.empty() ? fallback : value;
}

}  // namespace

std::string machine_arch_name() {
#if defined(__aarch64__)
  return "arm64";
#else
  return "x64";
#endif
}

DResult<json> check_app_update(StoreState& state, const ReleaseCheckDefaults& defaults,
                               const std::optional<std::string>& current_version,
                               const std::optional<std::string>& platform, const std::optional<std::string>& arch,
                               Clock& clock) {
  const std::string version_value = settled(current_version, defaults.current_version);
  const std::string platform_value = settled(platform, defaults.platform);
  const std::string arch_value = settled(arch, defaults.arch);
  auto client = cloud_http_client();
  if (!client) return fail(client.error());
  auto reply = cloud_get(*client, cloud_endpoint("/api/releases/latest"),
                         {{"currentVersion", version_value}, {"platform", platform_value}, {"arch", arch_value}});
  if (!reply) return fail(reply.error());
  if (reply->status < 200 || reply->status > 299) return fail("Update check gagal: " + http_status_text(reply->status));
  auto body = read_json_text(reply->body);
  if (!body) return fail(body.error());
  // A JSON null is taken as an empty object, so the record then holds just the four members set
  // below.
  json doc = body->is_null() ? json::object() : std::move(*body);
  if (!doc.is_object()) return fail("Update check gagal: jawaban bukan objek JSON.");
  // These assignments replace members of the same name in the answer.
  doc["checkedAt"] = now_ms(clock);
  doc["currentVersion"] = version_value;
  doc["platform"] = platform_value;
  doc["arch"] = arch_value;
  if (auto r = kv_set(state, "app_update", "latest", doc); !r) return fail(r.error());
  return doc;
}

}  // namespace velmo
