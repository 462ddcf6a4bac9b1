#pragma once
// The session tokens of shown overlay packages: one record per shell page
// answered, at "overlay_package_tokens" / token, valid for ten minutes.
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kOverlayPackageTokensNamespace = "overlay_package_tokens";
inline constexpr std::int64_t kOverlayPackageTokenLifetimeMs = 600'000;
// Every showing of a package mints a token, so they are bounded: at most this
// many are kept (the oldest go first), and the expired ones are swept at
// most once a minute.
inline constexpr std::int64_t kMaxOverlayPackageTokens = 256;
inline constexpr std::int64_t kOverlayPackageTokenSweepMs = 60'000;

// When the expired tokens were last swept (per application).
struct OverlayPackageTokenSweep {
  std::mutex m;
  std::optional<std::int64_t> last_ms;
};

// Lower-case hexadecimal, two digits per byte.
std::string bytes_to_hex(std::span<const std::uint8_t> bytes);

// 24 random bytes as 48 lower-case hexadecimal digits, or a Crypto error.
DResult<std::string> mint_overlay_package_token();

// True while "expiresAt" is a whole number above `now`.
bool overlay_package_token_valid(const nlohmann::json& record, std::int64_t now);

// Deletes every token row that is no longer valid at `now`.
DResult<void> delete_expired_overlay_package_tokens(StoreState& store, std::int64_t now);

// After a token was stored: keeps the newest kMaxOverlayPackageTokens and,
// when the last sweep of `sweep` is a minute old (or there was none), deletes
// the expired ones.
DResult<void> bound_overlay_package_tokens(StoreState& store, OverlayPackageTokenSweep& sweep, std::int64_t now);

}  // namespace velmo
