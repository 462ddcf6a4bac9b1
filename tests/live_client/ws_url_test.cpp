// WebSocket URL, host, proxy addresses and refusal headers.
#include <gtest/gtest.h>

#include <set>

#include <boost/beast/http/fields.hpp>

#include "harbex_live/src/websocket/connection.h"

using namespace harbex_live;

namespace {

std::vector<std::pair<std::string, std::string>> query_pairs(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string query = url.substr(url.find('?') + 1);
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    std::size_t eq = pair.find('=');
    out.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    start = end + 1;
  }
  return out;
}

TikTokLiveConfig config(bool compress) {
  TikTokLiveConfig c;
  c.language = "id";
  c.region = "ID";
  c.compress = compress;
  return c;
}

}  // namespace

TEST(LiveWsUrl, HasTheTwentyEightPairsInOrder) {
  std::string url = build_ws_url("push.example", "7301", "Asia/Jakarta", config(true));
  ASSERT_TRUE(url.starts_with("wss://push.example/webcast/im/ws_proxy/ws_reuse_supplement/?")) << url;
  auto pairs = query_pairs(url);
  ASSERT_EQ(pairs.size(), 28u);
  const std::pair<std::string, std::string> expected[] = {
      {"version_code", "180800"},
      {"device_platform", "web"},
      {"cookie_enabled", "true"},
      {"screen_width", "1920"},
      {"screen_height", "1080"},
      {"browser_language", "id-ID"},
      {"browser_platform", "Linux%20x86_64"},
      {"browser_name", "Mozilla"},
      {"browser_version", "5.0%20%28X11%29"},
      {"browser_online", "true"},
      {"tz_name", "Asia%2FJakarta"},
      {"app_name", "tiktok_web"},
      {"sup_ws_ds_opt", "1"},
      {"update_version_code", "2.0.0"},
      {"compress", "gzip"},
      {"webcast_language", "id"},
      {"ws_direct", "1"},
      {"aid", "1988"},
      {"live_id", "12"},
      {"app_language", "id"},
      {"client_enter", "1"},
      {"room_id", "7301"},
      {"identity", "audience"},
      {"history_comment_count", "6"},
      {"last_rtt", ""},
      {"heartbeat_duration", "10000"},
      {"resp_content_type", "protobuf"},
      {"did_rule", "3"},
  };
  std::set<std::string> keys;
  for (std::size_t i = 0; i < 28; ++i) {
    EXPECT_EQ(pairs[i].first, expected[i].first);
    keys.insert(pairs[i].first);
    if (pairs[i].first == "last_rtt") {
      const std::string& rtt = pairs[i].second;
      ASSERT_EQ(rtt.size(), 7u) << rtt;
      EXPECT_EQ(rtt[3], '.');
      double v = std::stod(rtt);
      EXPECT_GE(v, 100.0);
      EXPECT_LT(v, 200.0);
    } else {
      EXPECT_EQ(pairs[i].second, expected[i].second) << pairs[i].first;
    }
  }
  EXPECT_EQ(keys.size(), 28u);
}

TEST(LiveWsUrl, CompressOffKeepsAnEmptyPair) {
  std::string url = build_ws_url("h", "1", "UTC", config(false));
  EXPECT_NE(url.find("&compress=&webcast_language=id&"), std::string::npos) << url;
  EXPECT_EQ(query_pairs(url).size(), 28u);
}

TEST(LiveWsUrl, HostAndTarget) {
  EXPECT_EQ(url_host("wss://a.example/x?y=1").value(), "a.example");
  EXPECT_EQ(url_host("ws://a.example:8443/x").value(), "a.example:8443");
  EXPECT_EQ(url_host("wss://bare").value(), "bare");
  auto bad = url_host("https://a.example/");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(), "invalid url: not a ws/wss url");
  EXPECT_EQ(url_target("wss://a.example/p/q?x=1"), "/p/q?x=1");
}

TEST(LiveProxy, ParseProxyAddress) {
  struct Case {
    std::string url;
    std::string host;
    std::uint16_t port;
    std::string error;
  };
  const Case cases[] = {
      {"http://user:pw@proxy.example", "proxy.example", 8080, ""},
      {"https://proxy.example", "proxy.example", 443, ""},
      {"http://proxy.example:3128/path", "proxy.example", 3128, ""},
      {"http://a@b@proxy.example:+81", "proxy.example", 81, ""},
      {"http://127.0.0.1:65535", "127.0.0.1", 65535, ""},
      {"socks5://user:pw@proxy.example:1080", "", 0,
       "invalid url: proxy url must start with http:// or https://: socks5://***@proxy.example:1080"},
      {"HTTP://proxy.example", "", 0,
       "invalid url: proxy url must start with http:// or https://: HTTP://proxy.example"},
      {"http://proxy.example:65536", "", 0, "invalid url: proxy port: number too large to fit in target type"},
      {"http://proxy.example:abc", "", 0, "invalid url: proxy port: invalid digit found in string"},
      {"http://proxy.example:", "", 0, "invalid url: proxy port: cannot parse integer from empty string"},
      {"http://proxy.example:-1", "", 0, "invalid url: proxy port: invalid digit found in string"},
  };
  for (const Case& c : cases) {
    auto got = parse_proxy_addr(c.url);
    if (c.error.empty()) {
      ASSERT_TRUE(got.has_value()) << c.url << ": " << got.error().to_string();
      EXPECT_EQ(got->first, c.host) << c.url;
      EXPECT_EQ(got->second, c.port) << c.url;
    } else {
      ASSERT_FALSE(got.has_value()) << c.url;
      EXPECT_EQ(got.error().to_string(), c.error);
    }
  }
}

TEST(LiveUpgrade, HeadersInOrderAndRefusedValues) {
  TikTokLiveConfig c = config(true);
  auto headers = upgrade_headers("UA/1", "abc", c);
  ASSERT_TRUE(headers.has_value());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"User-Agent", "UA/1"},
      {"Referer", "https://www.tiktok.com/"},
      {"Origin", "https://www.tiktok.com"},
      {"Accept-Language", "id-ID,id;q=0.9"},
      {"Accept-Encoding", "gzip, deflate"},
      {"Cache-Control", "no-cache"},
      {"Cookie", "ttwid=abc"},
  };
  EXPECT_EQ(*headers, expected);

  c.extra_cookies = "sessionid=1; a=b";
  EXPECT_EQ(upgrade_headers("UA/1", "abc", c)->back().second, "ttwid=abc; sessionid=1; a=b");
  c.extra_cookies = "x\r\ny";
  auto bad = upgrade_headers("UA/1", "abc", c);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(), "invalid response: ws request build: failed to parse header value");
  c.extra_cookies.reset();
  EXPECT_FALSE(upgrade_headers("UA\x01", "abc", c).has_value());
}

TEST(LiveUpgrade, ExtractHeader) {
  boost::beast::http::fields f;
  f.set("Handshake-Msg", "DEVICE_BLOCKED");
  f.set("Empty", "");
  f.set("Weird", "a\xC3\xA9");
  EXPECT_EQ(extract_header(f, "Handshake-Msg"), "DEVICE_BLOCKED");
  EXPECT_EQ(extract_header(f, "handshake-msg"), "DEVICE_BLOCKED");
  EXPECT_EQ(extract_header(f, "Empty"), "");
  EXPECT_EQ(extract_header(f, "Weird"), "?");
  EXPECT_EQ(extract_header(f, "Missing"), "?");
}
