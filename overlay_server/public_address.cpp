/*
 * Classifies a socket address by its raw bytes in network order. The public check picks the
 * family, copies the address out and runs it through a list of refused ranges, so whatever matches
 * none of them counts as public. The loopback check wants address and port to match together. Both
 * answer false for a family other than IPv4 or IPv6 and for a length too short for its structure.
 */
#include "overlay_server/public_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace velmo {
namespace {

bool is_public_v4(const std::uint8_t* b) {
  if (b[0] == 0 || b[0] == 10 || b[0] == 127) return false;  // this host, private, loopback
  // The mask keeps the top two bits of the second byte, so 100.64 to 100.127 match: 100 & 0xC0 is
  // 64, while 128 & 0xC0 is 128.
  if (b[0] == 100 && (b[1] & 0xC0) == 64) return false;      // shared address space 100.64/10
  if (b[0] == 169 && b[1] == 254) return false;              // link-local
  if (b[0] == 172 && (b[1] & 0xF0) == 16) return false;      // private 172.16/12
  if (b[0] == 192 && b[1] == 168) return false;              // private 192.168/16
  if (b[0] >= 224) return false;                             // multicast, reserved, broadcast
  return true;
}

bool is_public_v6(const std::uint8_t* b) {
  static constexpr std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  static constexpr std::uint8_t kNat64[12] = {0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0};
  if (std::memcmp(b, kMapped, 12) == 0 || std::memcmp(b, kNat64, 12) == 0) return is_public_v4(b + 12);
  static constexpr std::uint8_t kZero[15] = {};
  if (std::memcmp(b, kZero, 15) == 0) return false;         // :: and ::1
  if ((b[0] & 0xFE) == 0xFC) return false;                  // unique-local fc00::/7
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;  // link-local fe80::/10
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;  // old site-local fec0::/10
  if (b[0] == 0xFF) return false;                           // multicast
  return true;
}

}  // namespace

bool is_public_address(const sockaddr* address, socklen_t length) {
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    sockaddr_in a;
    std::memcpy(&a, address, sizeof a);
    return is_public_v4(reinterpret_cast<const std::uint8_t*>(&a.sin_addr));
  }
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    sockaddr_in6 a;
    std::memcpy(&a, address, sizeof a);
    return is_public_v6(a.sin6_addr.s6_addr);
  }
  return false;
}

bool is_loopback_port(const sockaddr* address, socklen_t length, std::uint16_t port) {
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    sockaddr_in a;
    std::memcpy(&a, address, sizeof a);
    return (ntohl(a.sin_addr.s_addr) >> 24) == 127 && ntohs(a.sin_port) == port;
  }
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    sockaddr_in6 a;
    std::memcpy(&a, address, sizeof a);
    return IN6_IS_ADDR_LOOPBACK(&a.sin6_addr) && ntohs(a.sin6_port) == port;
  }
  return false;
}

}  // namespace velmo
