/*
 * Forms addresses under the configured cloud base URL and keeps one client id for this
 * installation in the key-value store. The address functions build on cloud_base_url, which strips
 * trailing slashes so that cloud_endpoint can join with exactly one. The id is read from the store
 * first and is generated and saved only when no usable one is found.
 */
#include "packages/cloud_identity.h"

#include <openssl/rand.h>

#include "platform/build_settings.h"
#include "platform/clock.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kClientNamespace = "client";
constexpr const char* kIdentityKey = "identity";

// The empty text stands for both "not a text" and "blank", so callers need a single check.
std::string non_blank_text(const json& value) {
  return value.is_string() ? trim(value.get_ref<const std::string&>()) : std::string();
}

}  // namespace

std::string cloud_base_url() {
  // White space goes first, since a blank after the last "/" would hide it from the loop below.
  std::string base = trim(build_settings().cloud_base_url);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string cloud_endpoint(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  return cloud_base_url() + "/" + std::string(path);
}

std::string resolve_cloud_asset_url(std::string_view url) {
  std::string trimmed = trim(url);
  if (trimmed.starts_with("http://") || trimmed.starts_with("https://")) return trimmed;
  return cloud_endpoint(trimmed);
}

std::string uuid_v4_text(std::array<std::uint8_t, 16> bytes) {
  // Byte 6 gets the version 4 in its high half and byte 8 the variant bits 10 at its top: 0xFF
  // becomes 0x4F and 0xBF. The other 122 bits stay as given.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  return out;
}

DResult<std::string> get_or_create_client_uuid(StoreState& store) {
  auto stored = kv_get(store, kClientNamespace, kIdentityKey);
  if (!stored) return fail(stored.error());
  if (stored->has_value()) {
    const json& doc = **stored;
    if (doc.is_object()) {
      if (const auto it = doc.find("clientUuid"); it != doc.end()) {
        if (auto id = non_blank_text(*it); !id.empty()) return id;
      }
    }
    // An object gives the empty text here, so one without a usable clientUuid falls through and is
    // overwritten by a new document.
    if (auto id = non_blank_text(doc); !id.empty()) return id;
  }

  std::array<std::uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return fail(DesktopError::crypto());
  std::string id = uuid_v4_text(bytes);
  // The id is returned only once it is stored; otherwise the next call would make a different one.
  if (auto r = kv_set(store, kClientNamespace, kIdentityKey, json{{"clientUuid", id}, {"createdAt", now_ms()}}); !r)
    return fail(r.error());
  return id;
}

}  // namespace velmo
