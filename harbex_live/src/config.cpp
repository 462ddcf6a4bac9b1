/*
 * Derives the language preference text and the WebSocket host from a client's options; an endpoint
 * value outside the enum gets the global host.
 */
#include "harbex_live/src/config.h"

namespace harbex_live {

std::string TikTokLiveConfig::accept_language() const { return language + "-" + region + "," + language + ";q=0.9"; }

const std::string& TikTokLiveConfig::ws_host() const {
  switch (ws_endpoint) {
    case WsEndpoint::Europe:
      return service.ws_hosts[0];
    case WsEndpoint::Us:
      return service.ws_hosts[1];
    case WsEndpoint::Global:
      break;
  }
  return service.ws_hosts[2];
}

}  // namespace harbex_live
