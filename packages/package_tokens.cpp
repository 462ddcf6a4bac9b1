/*
 * Mints random session tokens for overlay packages and keeps their stored rows bounded in number
 * and age. One test on "expiresAt" tells whether a row is still valid, and the sweep deletes the
 * rows that fail it. Once a token is stored, the bounding step trims the namespace to its newest
 * rows on each call, then sweeps only when the shared sweep time allows.
 */
#include "packages/package_tokens.h"

#include <openssl/rand.h>

#include <array>

#include "store/json_members.h"
#include "store/kv_store.h"

namespace velmo {

std::string bytes_to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

DResult<std::string> mint_overlay_package_token() {
  std::array<std::uint8_t, 24> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return fail(DesktopError::crypto());
  return bytes_to_hex(bytes);
}

bool overlay_package_token_valid(const nlohmann::json& record, std::int64_t now) {
  const auto it = record.is_object() ? record.find("expiresAt") : record.end();
  if (!record.is_object() || it == record.end() || !it->is_number_integer()) return false;
  const auto expires = json_i64(*it);
  // The bound is strict: a token whose "expiresAt" equals `now` has expired.
  return expires && *expires > now;
}

DResult<void> delete_expired_overlay_package_tokens(StoreState& store, std::int64_t now) {
  auto rows = kv_list_namespace(store, kOverlayPackageTokensNamespace);
  if (!rows) return fail(rows.error());
  for (const auto& [token, record] : *rows) {
    if (overlay_package_token_valid(record, now)) continue;
    if (auto r = kv_delete(store, kOverlayPackageTokensNamespace, token); !r) return r;
  }
  return {};
}

DResult<void> bound_overlay_package_tokens(StoreState& store, OverlayPackageTokenSweep& sweep, std::int64_t now) {
  if (auto kept = kv_keep_newest(store, kOverlayPackageTokensNamespace, kMaxOverlayPackageTokens); !kept)
    return fail(kept.error());
  {
    std::lock_guard lock(sweep.m);
    // After a sweep at 100000, a call at 159999 skips and one at 160000 sweeps. A clock set back
    // before the last sweep also sweeps.
    if (sweep.last_ms && now - *sweep.last_ms < kOverlayPackageTokenSweepMs && now >= *sweep.last_ms) return {};
    // Claimed before the rows are touched, so concurrent callers do not sweep twice.
    sweep.last_ms = now;
  }
  return delete_expired_overlay_package_tokens(store, now);
}

}  // namespace velmo
