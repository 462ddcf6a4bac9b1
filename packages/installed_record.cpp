/*
 * Builds the JSON record kept for an installed package from three sources: the signed payload, the
 * outer catalog entry and facts of this install such as the folder and time. The id and version
 * are required first, since the asset path and several fallbacks are made from them. Every other
 * member gets a default, so a record that comes back holds the full set of keys.
 */
#include "packages/installed_record.h"

#include <optional>
#include <string>

#include "packages/package_json.h"
#include "routes/http_text.h"
#include "store/json_members.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// The member of `object` as it stands, or `absent`.
json member_or(const json& object, const char* name, json absent) {
  if (object.is_object()) {
    if (const auto it = object.find(name); it != object.end()) return *it;
  }
  return absent;
}

}  // namespace

DResult<json> installed_overlay_package_record(const std::filesystem::path& folder, const json& payload,
                                               const json& entry, std::int64_t installed_at) {
  const auto id = non_blank_text_member(payload, "packageId");
  if (!id) return fail("Overlay package tidak memiliki packageId.");
  const auto version = non_blank_text_member(payload, "version");
  if (!version) return fail("Overlay package tidak memiliki version.");
  // Blank text counts as missing, so a displayName of "  " becomes the id.
  const auto text_or = [&](const char* name, const std::string& fallback) {
    return non_blank_text_member(payload, name).value_or(fallback);
  };
  // The signature sits in the entry's own manifest, outside the payload, while the record's
  // "manifest" member is the payload itself. Without one this is JSON null, and the record gets a
  // null signature and "ed25519".
  const json manifest = entry.is_object() && entry.contains("manifest") ? entry["manifest"] : json();
  return json{
      {"assetBasePath", "/api/overlay-packages/assets/" + *id + "/" + *version + "/"},
      {"cachePath", utf8_lossy(folder.string())},
      {"description", text_or("description", "")},
      {"displayName", text_or("displayName", *id)},
      {"entry", text_or("entry", "index.html")},
      {"featureKey", text_or("featureKey", "unknown")},
      {"installedAt", installed_at},
      {"kind", text_or("kind", "overlay-theme")},
      {"manifest", payload},
      {"packageId", *id},
      {"packageType", text_or("packageType", "theme")},
      {"runtime", member_or(payload, "runtime", json::object())},
      {"signature", member_or(manifest, "signature", nullptr)},
      {"signatureAlg", member_or(manifest, "signatureAlg", "ed25519")},
      {"slot", member_or(payload, "slot", nullptr)},
      {"templateId", text_or("templateId", *id)},
      {"version", *version},
  };
}

}  // namespace velmo
