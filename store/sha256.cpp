/*
 * Hashes bytes with OpenSSL's SHA-256 and writes the 32-byte digest as 64 lower-case hex digits.
 */
#include "store/sha256.h"

#include <openssl/sha.h>

namespace velmo {

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char b : digest) {
    // The high half goes first: the byte 0x3A becomes "3a".
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

}  // namespace velmo
