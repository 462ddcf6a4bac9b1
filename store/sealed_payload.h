#pragma once
// The stored form of every JSON document: a fresh 12-byte nonce, the
// AES-256-GCM ciphertext of the compact JSON text, and the 16-byte tag.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

// AES-256-GCM under the local key; read-only after start-up.
struct Cipher {
  std::array<std::uint8_t, 32> key{};
};

inline constexpr std::size_t kNonceLen = 12;
inline constexpr std::size_t kTagLen = 16;

// The compact text a document is stored as; a text that is not valid UTF-8
// fails with a json error rather than being stored changed.
DResult<std::string> stored_json_text(const nlohmann::json& value);
// Seals a stored text as it stands (see `stored_json_text`).
DResult<std::vector<std::uint8_t>> encrypt_json_text(const Cipher& cipher, std::string_view text);
// Both of the above.
DResult<std::vector<std::uint8_t>> encrypt_json(const Cipher& cipher, const nlohmann::json& value);
DResult<nlohmann::json> decrypt_json(const Cipher& cipher, std::span<const std::uint8_t> sealed);

// Compact JSON text as every stored or answered document is written.
std::string dump_json(const nlohmann::json& value);

}  // namespace velmo
