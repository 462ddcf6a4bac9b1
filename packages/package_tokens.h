#pragma once
// The session tokens of shown overlay packages: one record per shell page
// answered, at "overlay_package_tokens" / token, valid for ten minutes.
#include <cstdint>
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

// Lower-case hexadecimal, two digits per byte.
std::string bytes_to_hex(std::span<const std::uint8_t> bytes);

// 24 random bytes as 48 lower-case hexadecimal digits, or a Crypto error.
DResult<std::string> mint_overlay_package_token();

// True while "expiresAt" is a whole number above `now`.
bool overlay_package_token_valid(const nlohmann::json& record, std::int64_t now);

// Deletes every token row that is no longer valid at `now`.
DResult<void> delete_expired_overlay_package_tokens(StoreState& store, std::int64_t now);

}  // namespace velmo
