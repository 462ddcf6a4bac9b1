#pragma once
// The options of one live client, and the service settings it reaches the
// live service with.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harbex_live {

using Duration = std::chrono::nanoseconds;

// Which WebSocket host of the service a client uses.
enum class WsEndpoint : std::uint8_t { Europe = 0, Us = 1, Global = 2 };

// Sends connections for `host`:`port` to `to_host`:`to_port` instead, while
// URLs, Host headers, server names and CONNECT lines keep naming `host`.
// Tests use it to reach loopback stand-ins of the service.
struct ConnectTo {
  std::string host;
  std::uint16_t port = 443;
  std::string to_host;
  std::uint16_t to_port = 443;
};

// Where the live service is and what the client trusts. Fixed values of the
// package; no page or user option changes them.
struct LiveServiceSettings {
  // The service's public web front: "https://" URL ending in "/".
  std::string web_root = "https://www.tiktok.com/";
  // WebSocket hosts by `WsEndpoint`: European, US, global.
  std::array<std::string, 3> ws_hosts = {
      "webcast-ws.eu.tiktok.com",
      "webcast16-ws-useast1a.tiktok.com",
      "webcast16-ws-alisg.tiktok.com",
  };
  // PEM certificates trusted in addition to the system trust store.
  std::string extra_trust_anchors_pem;
  // Connection redirects (see ConnectTo); empty in the program.
  std::vector<ConnectTo> connect_to;
  // Length of one second of the reconnection schedule.
  Duration retry_second = std::chrono::seconds(1);
};

struct TikTokLiveConfig {
  std::string username;
  std::optional<std::string> proxy;
  std::optional<std::string> user_agent;
  std::optional<std::string> extra_cookies;
  std::string language;
  std::string region;
  Duration http_timeout = std::chrono::seconds(10);
  Duration heartbeat_interval = std::chrono::seconds(10);
  Duration stale_timeout = std::chrono::seconds(60);
  std::uint32_t max_retries = 5;
  bool compress = true;
  WsEndpoint ws_endpoint = WsEndpoint::Global;
  LiveServiceSettings service;

  // "{language}-{region},{language};q=0.9".
  std::string accept_language() const;
  // The WebSocket host chosen by `ws_endpoint`.
  const std::string& ws_host() const;
};

}  // namespace harbex_live
