#pragma once
// SHA-256 digests as lower-case hexadecimal text.
#include <string>
#include <string_view>

namespace velmo {

// The 64 lower-case hexadecimal digits of the SHA-256 digest of `bytes`.
std::string sha256_hex(std::string_view bytes);

}  // namespace velmo
