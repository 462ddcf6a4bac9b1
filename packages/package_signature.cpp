/*
 * Decides whether an overlay package's signed payload may be used and whether it fits this
 * runtime. The entry yields the signed text, the signature and an algorithm name; the signature is
 * checked over the text's exact bytes, and that same text is parsed only afterwards. Callers
 * therefore get a payload only when the signature and the payload version have passed, but runtime
 * compatibility is a separate question they must ask themselves.
 */
#include "packages/package_signature.h"

#include <sodium.h>

#include <mutex>
#include <string>

#include "packages/package_json.h"
#include "platform/build_settings.h"
#include "store/json_members.h"
#include "store/json_text.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A 32-byte encoding of a point on the curve with a canonical y coordinate
// (below 2^255 - 19). Small-order points pass here; the verification refuses them.
bool is_curve_point(const std::vector<std::uint8_t>& key) {
  // The key is little-endian with the sign bit on top of byte 31, hence the 0x7F mask. 2^255 - 19
  // is ED, thirty bytes FF, then 7F, so y is too large exactly when the middle bytes are all FF,
  // the last is 7F and the first is ED or more. The caller must have checked the length of 32.
  bool y_at_least_p = key[0] >= 0xED && (key[31] & 0x7F) == 0x7F;
  for (std::size_t i = 1; y_at_least_p && i < 31; ++i) y_at_least_p = key[i] == 0xFF;
  if (y_at_least_p) return false;
  unsigned char sum[crypto_core_ed25519_BYTES];
  // Adding a point to itself fails exactly when it does not decode onto the curve.
  return crypto_core_ed25519_add(sum, key.data(), key.data()) == 0;
}

bool sodium_ready() {
  // sodium_init() gives 0 the first time and 1 when already done, so only a negative result is a
  // failure; the static keeps the outcome for later calls.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

// The result refers into entry, which must outlive it.
const json& overlay_package_signed_holder(const json& entry) {
  return entry.is_object() && entry.contains("manifest") ? entry["manifest"] : entry;
}

// "0aFF" gives the bytes 10 and 255. Blank text gives an empty vector, not nullopt, so callers
// check the size too.
std::optional<std::vector<std::uint8_t>> decode_hex(std::string_view text) {
  const std::string trimmed = trim(text);
  if (trimmed.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(trimmed.size() / 2);
  for (std::size_t i = 0; i < trimmed.size(); i += 2) {
    const int hi = hex_value(trimmed[i]);
    const int lo = hex_value(trimmed[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

DResult<json> verify_overlay_package_signature(const json& entry, std::string_view key_hex) {
  const std::string key_text = trim(key_hex);
  if (key_text.empty()) return fail("Public key overlay package belum dikonfigurasi.");
  const json& holder = overlay_package_signed_holder(entry);
  const auto signed_text = non_blank_text_member(holder, "signed");
  if (!signed_text) return fail("Overlay package tidak memiliki signed payload.");
  const auto signature_text = non_blank_text_member(holder, "signature");
  if (!signature_text) return fail("Overlay package tidak memiliki signature.");
  std::string algorithm = "ed25519";
  if (auto a = non_blank_text_member(holder, "signatureAlg")) {
    algorithm = *a;
  } else if (auto b = non_blank_text_member(holder, "signature_alg")) {
    algorithm = *b;
  }
  // An entry that names no algorithm counts as "ed25519"; the comparison is case-sensitive.
  if (algorithm != "ed25519") return fail("Algoritma signature overlay package tidak didukung.");
  const auto key = decode_hex(key_text);
  if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) return fail("Public key overlay package tidak valid.");
  const auto signature = decode_hex(*signature_text);
  if (!signature || signature->size() != crypto_sign_BYTES) return fail("Signature overlay package tidak valid.");
  // sodium_ready() comes first because the curve test already calls into libsodium.
  if (!sodium_ready() || !is_curve_point(*key)) return fail("Public key overlay package tidak valid.");
  // libsodium's verification is the strict one: canonical S, neither R nor
  // the key of small order, and R compared in its encoding.
  if (crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(signed_text->data()),
                                  signed_text->size(), key->data()) != 0)
    return fail("Signature overlay package tidak valid.");
  auto payload = read_json_text(*signed_text);
  if (!payload) return fail("Signed payload overlay package tidak bisa dibaca.");
  // An integer is demanded: 1.0 and "1" are refused like a missing "v".
  const json* v = payload->is_object() && payload->contains("v") ? &(*payload)["v"] : nullptr;
  if (v == nullptr || !v->is_number_integer() || json_i64(*v) != 1) return fail("Versi overlay package tidak dikenal.");
  return payload;
}

DResult<json> verify_overlay_package_signature(const json& entry) {
  return verify_overlay_package_signature(entry, build_settings().package_public_key_hex);
}

// One exact match of the two is enough, and an absent object or member never matches. Versions are
// not ordered, so a higher or lower one does not match either.
bool overlay_package_is_runtime_compatible(const json& payload) {
  const auto member_text = [&](const char* object, const char* name) {
    if (!payload.is_object()) return std::optional<std::string>();
    const auto it = payload.find(object);
    return it == payload.end() ? std::nullopt : json_text_member(*it, name);
  };
  return member_text("runtime", "apiVersion") == kOverlayRuntimeApiVersion ||
         member_text("compat", "minRuntimeApi") == kOverlayRuntimeApiVersion;
}

}  // namespace velmo
