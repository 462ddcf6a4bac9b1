#pragma once
// One connection attempt's road to the push service: the WebSocket URL, the
// upgrade request with its browser-like headers, the optional HTTP CONNECT
// tunnel through a proxy, TLS, and the reading of a refused upgrade.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "harbex_live/src/config.h"
#include "harbex_live/src/errors.h"

namespace harbex_live {

using TlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;
using WsStream = boost::beast::websocket::stream<TlsStream>;

// "wss://" + host + the push path + the 28 query pairs.
std::string build_ws_url(const std::string& host, const std::string& room_id, const std::string& tz_name,
                         const TikTokLiveConfig& config);

// The host part of a "wss://" or "ws://" URL (port included when present).
LiveResult<std::string> url_host(std::string_view url);

// The request target of a URL: everything from the first "/" after the host.
std::string url_target(std::string_view url);

// (host, port) of a proxy address.
LiveResult<std::pair<std::string, std::uint16_t>> parse_proxy_addr(std::string_view proxy);

// The headers the upgrade request carries after the five the WebSocket client
// writes itself (Host, Upgrade, Connection, Sec-WebSocket-Key,
// Sec-WebSocket-Version), in order.
LiveResult<std::vector<std::pair<std::string, std::string>>> upgrade_headers(const std::string& user_agent,
                                                                             const std::string& cookie,
                                                                             const TikTokLiveConfig& config);

// The value of a header when every byte is a tab or visible ASCII or space;
// else "?" (also when absent).
std::string extract_header(const boost::beast::http::fields& headers, std::string_view name);

// A TLS client context: the system trust store plus the settings' anchors.
LiveResult<std::shared_ptr<boost::asio::ssl::context>> make_tls_context(const LiveServiceSettings& service);

// Opens `socket` to `host`:`port` (after the settings' redirects), trying the
// resolved addresses in turn.
boost::asio::awaitable<boost::system::error_code> connect_tcp(boost::asio::ip::tcp::socket& socket,
                                                              const std::string& host, std::uint16_t port,
                                                              const LiveServiceSettings& service);

// Opens `socket` to the proxy and sets up the CONNECT tunnel to
// `endpoint_host`:443 through it.
boost::asio::awaitable<LiveResult<void>> connect_proxy_tunnel(boost::asio::ip::tcp::socket& socket,
                                                              const std::string& proxy_host, std::uint16_t proxy_port,
                                                              const std::string& endpoint_host,
                                                              const LiveServiceSettings& service);

// TLS with `host` as server name and the upgrade over an open `ws` socket;
// a refused upgrade is read as the service's refusal.
boost::asio::awaitable<LiveResult<void>> tls_and_upgrade(
    WsStream& ws, const std::string& host, const std::string& target,
    const std::vector<std::pair<std::string, std::string>>& headers);

}  // namespace harbex_live
