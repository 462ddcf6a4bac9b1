#pragma once
// Which addresses the sound proxy may connect to. A page can name any URL,
// so without this check the proxy would let it reach this machine's own
// services and the local network and tell from the answers what is there.
#include <sys/socket.h>

#include <cstdint>

namespace velmo {

// True for an IPv4 or IPv6 address on the public internet. False for this
// host (0.0.0.0/8, ::), loopback, private (10/8, 172.16/12, 192.168/16,
// 100.64/10), link-local, unique-local (fc00::/7, fec0::/10), multicast and
// reserved (240/4) addresses, also when written as an IPv4-mapped or NAT64
// IPv6 address, and for any other family.
bool is_public_address(const sockaddr* address, socklen_t length);

// Loopback IPv4 or IPv6 address with this port (the tests' sound server).
bool is_loopback_port(const sockaddr* address, socklen_t length, std::uint16_t port);

}  // namespace velmo
