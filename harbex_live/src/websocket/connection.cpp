/*
 * Builds the address and headers of the push WebSocket and carries a connection from TCP through
 * TLS to the upgrade. `build_ws_url` makes the address, which `url_host` and `url_target` split
 * again. The socket must be opened by `connect_tcp` or, with an address from `parse_proxy_addr`,
 * by `connect_proxy_tunnel` before `tls_and_upgrade` runs on it. Both openers pass the address
 * through the same redirect table. Network failures travel as error values, with no state kept
 * between calls.
 */
#include "harbex_live/src/websocket/connection.h"

#include <array>
#include <charconv>
#include <cstdio>

#include <openssl/ssl.h>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "harbex_live/src/http/client.h"
#include "harbex_live/src/http/ua.h"
#include "harbex_live/src/text.h"
#include "harbex_live/src/trust_anchors.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;

namespace harbex_live {

namespace {
// Makes each `co_await` give a tuple that starts with the error code instead of throwing, hence
// the structured bindings below.
constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);
}

std::string build_ws_url(const std::string& host, const std::string& room_id, const std::string& tz_name,
                         const TikTokLiveConfig& config) {
  char rtt[32];
  // A draw of 0.25 from `random_unit` becomes "125.000"; the text changes with each URL built.
  std::snprintf(rtt, sizeof rtt, "%.3f", 100.0 + 100.0 * random_unit());
  // An array rather than a map, so the pairs appear in the URL in the order written here. Without
  // compression the key is still sent, with an empty value.
  const std::pair<const char*, std::string> pairs[] = {
      {"version_code", "180800"},
      {"device_platform", "web"},
      {"cookie_enabled", "true"},
      {"screen_width", "1920"},
      {"screen_height", "1080"},
      {"browser_language", config.language + "-" + config.region},
      {"browser_platform", "Linux x86_64"},
      {"browser_name", "Mozilla"},
      {"browser_version", "5.0 (X11)"},
      {"browser_online", "true"},
      {"tz_name", tz_name},
      {"app_name", "tiktok_web"},
      {"sup_ws_ds_opt", "1"},
      {"update_version_code", "2.0.0"},
      {"compress", config.compress ? "gzip" : ""},
      {"webcast_language", config.language},
      {"ws_direct", "1"},
      {"aid", "1988"},
      {"live_id", "12"},
      {"app_language", config.language},
      {"client_enter", "1"},
      {"room_id", room_id},
      {"identity", "audience"},
      {"history_comment_count", "6"},
      {"last_rtt", rtt},
      {"heartbeat_duration", "10000"},
      {"resp_content_type", "protobuf"},
      {"did_rule", "3"},
  };
  std::string url = "wss://" + host + "/webcast/im/ws_proxy/ws_reuse_supplement/?";
  bool first = true;
  for (const auto& [key, value] : pairs) {
    if (!first) url += '&';
    first = false;
    url += percent_encode(key);
    url += '=';
    // Values may hold spaces, slashes or parentheses: "5.0 (X11)" becomes "5.0%20%28X11%29", and
    // "&" in a setting cannot start a new pair.
    url += percent_encode(value);
  }
  return url;
}

LiveResult<std::string> url_host(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("wss://")) {
    rest = url.substr(6);
  } else if (url.starts_with("ws://")) {
    rest = url.substr(5);
  } else {
    return std::unexpected(TikTokLiveError::invalid_url("not a ws/wss url"));
  }
  return std::string(rest.substr(0, rest.find('/')));
}

std::string url_target(std::string_view url) {
  std::size_t scheme = url.find("://");
  std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  std::size_t slash = url.find('/', start);
  // A request target may not be empty, so a bare host asks for the root.
  if (slash == std::string_view::npos) return "/";
  return std::string(url.substr(slash));
}

namespace {

// Reads a decimal u16 as the standard parser does (one leading "+" allowed),
// with its descriptions of the faults.
std::expected<std::uint16_t, std::string> parse_u16(std::string_view s) {
  if (s.empty()) return std::unexpected("cannot parse integer from empty string");
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty()) return std::unexpected("invalid digit found in string");
  }
  std::uint32_t value = 0;
  // All characters are checked before any value is built, so "99999x" is reported as an invalid
  // digit and not as too large.
  for (char c : s) {
    if (c < '0' || c > '9') return std::unexpected("invalid digit found in string");
  }
  for (char c : s) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so the value never passes 655359 and cannot wrap in 32 bits,
    // however long the text.
    if (value > 0xFFFF) return std::unexpected("number too large to fit in target type");
  }
  return static_cast<std::uint16_t>(value);
}

// Gives an empty string for well-formed text, otherwise a description with the byte index where
// the bad sequence starts.
std::string utf8_error(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const Utf8Sequence seq = utf8_sequence_at(s, i);
    if (seq.length == 0) return "invalid utf-8 sequence of 1 bytes from index " + std::to_string(i);
    if (seq.valid < seq.length) {
      // Running out of text is told apart from a wrong byte. "ab" followed by E3 80 is incomplete
      // from index 2; "ab" followed by E3 41 is an invalid sequence of 1 byte from index 2.
      if (i + seq.valid == s.size()) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      return "invalid utf-8 sequence of " + std::to_string(seq.valid) + " bytes from index " + std::to_string(i);
    }
    i += seq.length;
  }
  return {};
}

// The first entry that matches both host and port wins, and its target is used as it stands.
// Otherwise the port is kept and the brackets of an IPv6 literal are removed, because the resolver
// expects "::1" and not "[::1]".
std::pair<std::string, std::uint16_t> redirected(const std::string& host, std::uint16_t port,
                                                 const LiveServiceSettings& service) {
  for (const ConnectTo& c : service.connect_to) {
    if (c.host == host && c.port == port) return {c.to_host, c.to_port};
  }
  std::string h = host;
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return {h, port};
}

}  // namespace

LiveResult<std::pair<std::string, std::uint16_t>> parse_proxy_addr(std::string_view proxy) {
  std::uint16_t default_port = 0;
  std::string_view rest;
  if (proxy.starts_with("http://")) {
    rest = proxy.substr(7);
    default_port = 8080;
  } else if (proxy.starts_with("https://")) {
    rest = proxy.substr(8);
    default_port = 443;
  } else {
    return std::unexpected(
        TikTokLiveError::invalid_url("proxy url must start with http:// or https://: " + redact_userinfo(proxy)));
  }
  std::string_view authority = rest.substr(0, rest.find('/'));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  auto colon = authority.rfind(':');
  if (colon == std::string_view::npos) return std::make_pair(std::string(authority), default_port);
  auto port = parse_u16(authority.substr(colon + 1));
  if (!port) return std::unexpected(TikTokLiveError::invalid_url("proxy port: " + port.error()));
  return std::make_pair(std::string(authority.substr(0, colon)), *port);
}

LiveResult<std::vector<std::pair<std::string, std::string>>> upgrade_headers(const std::string& user_agent,
                                                                             const std::string& cookie,
                                                                             const TikTokLiveConfig& config) {
  const std::string& root = config.service.web_root;
  // An origin carries no path, so one closing slash is removed here, while Referer keeps the root
  // as configured.
  std::string origin = root.ends_with('/') ? root.substr(0, root.size() - 1) : root;
  std::string cookie_value = "ttwid=" + cookie;
  if (config.extra_cookies) cookie_value += "; " + *config.extra_cookies;
  std::vector<std::pair<std::string, std::string>> headers = {
      {"User-Agent", user_agent},
      {"Referer", root},
      {"Origin", origin},
      {"Accept-Language", config.accept_language()},
      {"Accept-Encoding", "gzip, deflate"},
      {"Cache-Control", "no-cache"},
      {"Cookie", cookie_value},
  };
  // User agent, cookies and languages come from outside this function, so every value is checked
  // before a request exists; one bad value fails the whole call.
  for (const auto& [name, value] : headers) {
    if (!valid_header_value(value))
      return std::unexpected(TikTokLiveError::invalid("ws request build: failed to parse header value"));
  }
  return headers;
}

// The "?" lets `handle_ws_handshake` put the result into its message without a separate case for
// absent headers. A header that is present but empty gives an empty string.
std::string extract_header(const beast::http::fields& headers, std::string_view name) {
  auto it = headers.find(beast::string_view(name.data(), name.size()));
  if (it == headers.end()) return "?";
  auto value = it->value();
  for (char ch : value) {
    auto b = static_cast<unsigned char>(ch);
    if (!(b == '\t' || (b >= 0x20 && b <= 0x7E))) return "?";
  }
  return std::string(value.data(), value.size());
}

LiveResult<std::shared_ptr<asio::ssl::context>> make_tls_context(const LiveServiceSettings& service) {
  auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
  boost::system::error_code ec;
  ctx->set_default_verify_paths(ec);
  if (ec) return std::unexpected(TikTokLiveError::websocket(ec));
  // This demands a valid certificate chain. The host name is checked separately in
  // `tls_and_upgrade`, where the name is known.
  ctx->set_verify_mode(asio::ssl::verify_peer, ec);
  if (ec) return std::unexpected(TikTokLiveError::websocket(ec));
  const std::string& pem = service.extra_trust_anchors_pem;
  if (!pem.empty() && !add_trust_anchors(ctx->native_handle(), pem))
    return std::unexpected(TikTokLiveError::websocket_text("out of memory"));
  return ctx;
}

asio::awaitable<boost::system::error_code> connect_tcp(tcp::socket& socket, const std::string& host, std::uint16_t port,
                                                       const LiveServiceSettings& service) {
  // A redirect changes only where the socket goes. The caller's host is untouched, so the TLS name
  // and Host header can still be those of the original address.
  auto [to_host, to_port] = redirected(host, port, service);
  tcp::resolver resolver(socket.get_executor());
  // Named, not temporaries inside the co_await expression: g++ 12 destroys
  // such temporaries twice.
  const std::string service_name = std::to_string(to_port);
  auto [rec, results] = co_await resolver.async_resolve(to_host, service_name, kNoThrow);
  if (rec) co_return rec;
  if (results.empty()) co_return asio::error::host_not_found;
  // The addresses are tried in order until one accepts; the code given back is clear on success.
  auto [cec, endpoint] = co_await asio::async_connect(socket, results, kNoThrow);
  co_return cec;
}

// On success the socket carries bytes to the endpoint as if connected directly, ready for TLS. On
// failure it may already be open, and closing it is left to its owner.
asio::awaitable<LiveResult<void>> connect_proxy_tunnel(tcp::socket& socket, const std::string& proxy_host,
                                                       std::uint16_t proxy_port, const std::string& endpoint_host,
                                                       const LiveServiceSettings& service) {
  auto [to_host, to_port] = redirected(proxy_host, proxy_port, service);
  tcp::resolver resolver(socket.get_executor());
  const std::string service_name = std::to_string(to_port);
  auto [rec, results] = co_await resolver.async_resolve(to_host, service_name, kNoThrow);
  if (rec) co_return std::unexpected(TikTokLiveError::io(rec));
  if (results.empty()) co_return std::unexpected(TikTokLiveError::io_text("could not resolve to any address"));
  auto [cec, endpoint] = co_await asio::async_connect(socket, results, kNoThrow);
  if (cec) co_return std::unexpected(TikTokLiveError::io(cec));

  // The port is appended here, so `endpoint_host` must come without one: "h:8443" would give
  // "h:8443:443". The empty line at the end closes the request.
  std::string request = "CONNECT " + endpoint_host + ":443 HTTP/1.1\r\nHost: " + endpoint_host + ":443\r\n\r\n";
  auto [wec, written] = co_await asio::async_write(socket, asio::buffer(request), kNoThrow);
  if (wec) co_return std::unexpected(TikTokLiveError::io(wec));

  std::array<char, 4096> buffer{};
  std::size_t filled = 0;
  for (;;) {
    // Checked before reading, since a full buffer would leave room for zero bytes and the empty
    // read would be mistaken for a closed connection.
    if (filled == buffer.size())
      co_return std::unexpected(TikTokLiveError::invalid("proxy response headers too large"));
    auto [ec, n] =
        co_await socket.async_read_some(asio::buffer(buffer.data() + filled, buffer.size() - filled), kNoThrow);
    if (ec == asio::error::eof || (!ec && n == 0))
      co_return std::unexpected(TikTokLiveError::invalid("proxy closed connection during CONNECT handshake"));
    if (ec) co_return std::unexpected(TikTokLiveError::io(ec));
    filled += n;
    // Searches everything received so far, because the blank line that ends the headers may be
    // split between two reads.
    if (std::string_view(buffer.data(), filled).find("\r\n\r\n") != std::string_view::npos) break;
  }
  std::string_view answer(buffer.data(), filled);
  // The answer is checked as text first, since its first line may be quoted in the error below.
  if (std::string bad = utf8_error(answer); !bad.empty())
    co_return std::unexpected(TikTokLiveError::invalid("proxy response not utf8: " + bad));
  std::string_view first_line = answer.substr(0, answer.find('\n'));
  if (first_line.ends_with('\r')) first_line.remove_suffix(1);
  if (first_line.find("200") == std::string_view::npos)
    co_return std::unexpected(TikTokLiveError::invalid("proxy CONNECT failed: " + std::string(first_line)));
  co_return LiveResult<void>{};
}

// Beast reports a declined upgrade when the server answered with something other than a protocol
// switch; only then are the response headers worth reading. Any other code is passed on as a
// transport failure. With neither header present the message reads "msg=? status=?".
LiveResult<void> handle_ws_handshake(boost::system::error_code ec, const websocket::response_type& response) {
  if (!ec) return {};
  if (ec == websocket::error::upgrade_declined) {
    std::string msg = extract_header(response.base(), "Handshake-Msg");
    if (msg == "DEVICE_BLOCKED") return std::unexpected(TikTokLiveError::device_blocked());
    std::string status = extract_header(response.base(), "Handshake-Status");
    return std::unexpected(TikTokLiveError::invalid("handshake rejected: msg=" + msg + " status=" + status));
  }
  return std::unexpected(TikTokLiveError::websocket(ec));
}

asio::awaitable<LiveResult<void>> tls_and_upgrade(WsStream& ws, const std::string& host, const std::string& target,
                                                  const std::vector<std::pair<std::string, std::string>>& headers) {
  TlsStream& tls = ws.next_layer();
  // The server name is the host without a port.
  std::string server_name = host;
  // Neither the server name extension nor a certificate name includes a port, so "h:8443" becomes
  // "h".
  if (auto colon = server_name.rfind(':'); colon != std::string::npos && server_name.find(']') == std::string::npos)
    server_name.erase(colon);
  if (!SSL_set_tlsext_host_name(tls.native_handle(), server_name.c_str()))
    co_return std::unexpected(TikTokLiveError::websocket_text("invalid server name"));
  // Must be set before the handshake, which is when the certificate is examined. Without it, a
  // valid certificate for some other host would be accepted.
  tls.set_verify_callback(asio::ssl::host_name_verification(server_name));
  auto [tec] = co_await tls.async_handshake(asio::ssl::stream_base::client, kNoThrow);
  if (tec) co_return std::unexpected(TikTokLiveError::websocket(tec));

  // Runs while Beast builds the upgrade request, so it must be installed before that handshake. It
  // holds `headers` by reference, and the caller's vector has to live as long as `ws` may still
  // start one. `set` replaces a field of the same name instead of adding a second.
  ws.set_option(websocket::stream_base::decorator([&headers](websocket::request_type& req) {
    for (const auto& [name, value] : headers) req.set(name, value);
  }));
  websocket::response_type response;
  // Here `host` goes in unshortened, so the Host header keeps a port that the TLS name lost.
  auto [hec] = co_await ws.async_handshake(response, host, target, kNoThrow);
  co_return handle_ws_handshake(hec, response);
}

}  // namespace harbex_live
