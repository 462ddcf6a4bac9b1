/*
 * Installs on a request the callbacks that limit where it connects and which certificates it
 * trusts. An empty reach leaves only public addresses and sets no TLS callback.
 */
#include "overlay_server/public_connect.h"

#include <openssl/ssl.h>

#include "harbex_live/src/trust_anchors.h"
#include "overlay_server/public_address.h"

namespace velmo {

FetchReach registered_fetch_reach(const platform::App& app) {
  if (auto reach = app.state<FetchReach>()) return *reach;
  return {};
}

void reach_only_public_addresses(platform::HttpRequest& request, const FetchReach& reach) {
  const std::uint16_t port = reach.loopback_port;
  // The port is captured by value, so the callback does not need `reach` to outlive this call.
  // Port 0 switches the loopback exception off.
  request.address_allowed = [port](const sockaddr* address, socklen_t length) {
    return is_public_address(address, length) || (port != 0 && is_loopback_port(address, length, port));
  };
  if (!reach.trust_anchors_pem.empty()) {
    request.tune_tls = [pem = reach.trust_anchors_pem](void* tls_context) {
      return harbex_live::add_trust_anchors(static_cast<SSL_CTX*>(tls_context), pem);
    };
  }
}

}  // namespace velmo
