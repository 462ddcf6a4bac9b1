#pragma once
// The signature check of an overlay package's signed payload (Ed25519, strict
// RFC 8032 form) with the package verification key of this build, and the
// runtime compatibility of a verified payload.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

// The runtime API that packages must be made for.
inline constexpr const char* kOverlayRuntimeApiVersion = "overlay-runtime-v1";
inline constexpr const char* kRuntimeIncompatibleText = "Runtime API overlay package tidak kompatibel.";

// The bytes an even number of hexadecimal digits (either case) spell, with
// white space around them ignored; nothing for any other text.
std::optional<std::vector<std::uint8_t>> decode_hex(std::string_view text);

// What holds an entry's "signed", "signature" and "signatureAlg": its
// "manifest" member when it has one (whatever its type), else the entry.
const nlohmann::json& overlay_package_signed_holder(const nlohmann::json& entry);

// Verifies the entry's "signed" text (from its "manifest" member when it has
// one) against "signature" with the key given as 64 hexadecimal digits, and
// answers the parsed payload, whose "v" must be the integer 1.
DResult<nlohmann::json> verify_overlay_package_signature(const nlohmann::json& entry, std::string_view key_hex);
// The same with the package verification key of the build settings.
DResult<nlohmann::json> verify_overlay_package_signature(const nlohmann::json& entry);

// True when "runtime"."apiVersion" or else "compat"."minRuntimeApi" is
// exactly the runtime API of this program.
bool overlay_package_is_runtime_compatible(const nlohmann::json& payload);

}  // namespace velmo
