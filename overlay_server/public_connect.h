#pragma once
// Fetches of addresses that come from outside (a page's sound address, a
// track's thumbnail address from its metadata) may connect only to the
// public internet: a link to this machine or the local network would let
// whoever chose the address reach services there.
#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "platform/app.h"

namespace velmo {

// What such a fetch may reach besides public hosts with the system's trust
// store: nothing in the program. A caller that runs loopback stand-ins of
// the outside hosts (the tests) registers one with app.manage, naming the
// stand-in's port and the authority that signed its certificate.
struct FetchReach {
  std::uint16_t loopback_port = 0;  // 0: none
  std::string trust_anchors_pem;    // PEM certificates trusted besides the system's
};

// The reach registered with the application, else none.
FetchReach registered_fetch_reach(const platform::App& app);

// Lets every connection of `curl` (to the first host, to each redirect's, or
// to a proxy) go only to a public address, or to what `reach` adds; `reach`
// must outlive the transfer. Through a proxy the check judges the proxy, not
// the host behind it: a fetch that must reach no local service through one
// either calls `connect_directly` too.
void connect_only_to_public_addresses(CURL* curl, const FetchReach& reach);

// No proxy, also none from the environment.
void connect_directly(CURL* curl);

}  // namespace velmo
