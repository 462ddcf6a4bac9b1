#pragma once
// Fetches of addresses that come from outside (a page's sound address, a
// track's thumbnail address from its metadata) may connect only to the
// public internet: a link to this machine or the local network would let
// whoever chose the address reach services there.
#include <curl/curl.h>

#include <cstdint>

namespace velmo {

// Lets every connection of `curl` (to the first host, to each redirect's, or
// to a proxy) go only to a public address; `test_port` (0: none) also lets
// it reach that loopback port, for the tests' stand-ins. Through a proxy the
// check judges the proxy, not the host behind it: a fetch that must reach
// no local service through one either calls `connect_directly` too.
void connect_only_to_public_addresses(CURL* curl, std::uint16_t test_port);

// No proxy, also none from the environment.
void connect_directly(CURL* curl);

}  // namespace velmo
