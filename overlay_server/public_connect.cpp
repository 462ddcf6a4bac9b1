#include "overlay_server/public_connect.h"

#include <sys/socket.h>

#include "harbex_live/src/trust_anchors.h"
#include "overlay_server/public_address.h"

namespace velmo {
namespace {

// Every connection is opened here, with the address it will really use, so a
// name that resolves differently the second time cannot slip past the check.
curl_socket_t open_public_socket(void* data, curlsocktype purpose, curl_sockaddr* a) {
  const auto& reach = *static_cast<const FetchReach*>(data);
  const bool allowed = is_public_address(&a->addr, a->addrlen) ||
                       (reach.loopback_port != 0 && is_loopback_port(&a->addr, a->addrlen, reach.loopback_port));
  if (purpose != CURLSOCKTYPE_IPCXN || !allowed) return CURL_SOCKET_BAD;
  return ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
}

CURLcode add_reach_trust_anchors(CURL*, void* ssl_ctx, void* data) {
  const auto& reach = *static_cast<const FetchReach*>(data);
  if (!harbex_live::add_trust_anchors(static_cast<SSL_CTX*>(ssl_ctx), reach.trust_anchors_pem))
    return CURLE_OUT_OF_MEMORY;
  return CURLE_OK;
}

}  // namespace

FetchReach registered_fetch_reach(const platform::App& app) {
  if (auto reach = app.state<FetchReach>()) return *reach;
  return {};
}

void connect_directly(CURL* curl) { curl_easy_setopt(curl, CURLOPT_PROXY, ""); }

void connect_only_to_public_addresses(CURL* curl, const FetchReach& reach) {
  // curl hands its user pointers back unchanged; the callbacks only read.
  void* data = const_cast<FetchReach*>(&reach);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_public_socket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, data);
  if (!reach.trust_anchors_pem.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_reach_trust_anchors);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, data);
  }
}

}  // namespace velmo
