#pragma once
// Fetches of addresses that come from outside (a page's sound address, a
// track's thumbnail address from its metadata) may connect only to the
// public internet: a link to this machine or the local network would let
// whoever chose the address reach services there.
#include <cstdint>
#include <string>

#include "platform/app.h"
#include "platform/http_request.h"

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

// Lets every connection of `request` (to the first host, to each redirect's,
// or to a proxy) go only to a public address, or to what `reach` adds.
// Through a proxy the check judges the proxy, not the host behind it: a fetch
// that must reach no local service through one also sets no proxy.
void reach_only_public_addresses(platform::HttpRequest& request, const FetchReach& reach);

}  // namespace velmo
