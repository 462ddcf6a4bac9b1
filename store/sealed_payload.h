#pragma once
// The stored form of every JSON document: a fresh 12-byte nonce, the
// AES-256-GCM ciphertext of the compact JSON text, and the 16-byte tag.
#include <array>
#include <cstdint>
#include <span>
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

DResult<std::vector<std::uint8_t>> encrypt_json(const Cipher& cipher, const nlohmann::json& value);
DResult<nlohmann::json> decrypt_json(const Cipher& cipher, std::span<const std::uint8_t> sealed);

// Compact JSON text as every stored or answered document is written.
std::string dump_json(const nlohmann::json& value);

}  // namespace velmo
