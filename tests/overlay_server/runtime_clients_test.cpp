// The registry of polling pages: which requests count, how clients are keyed,
// expiry and listing over a driven clock, and masking of secrets in queries.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "overlay_server/request_reader.h"
#include "overlay_server/runtime_clients.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "tests/support/test_desktop_state.h"

namespace velmo {
namespace {

using std::chrono::milliseconds;

// Names are compared after decoding and in any case, and the match is broad: "monkey" is masked as
// well. The masked text is for reading and can't be parsed back, as "q=a b" shows. A value over 80
// characters is cut and gets an ellipsis.
TEST(RuntimeQueryMask, SecretsHiddenValuesDecodedAndCut) {
  const std::string long_value(100, 'v');
  std::string thirty;
  // Thirty pairs go in and the first 24 are expected back. The surplus pairs are dropped without
  // an ellipsis, unlike a value that is cut.
  for (int i = 0; i < 30; ++i) thirty += (i ? "&p" : "p") + std::to_string(i) + "=1";
  std::string twentyfour;
  for (int i = 0; i < 24; ++i) twentyfour += (i ? "&p" : "p") + std::to_string(i) + "=1";
  const std::pair<std::string, std::string> cases[] = {
      {"overlayId=chat&apiKey=abc&Access_Token=zzz&q=a%20b", "overlayId=chat&apiKey=***&Access_Token=***&q=a b"},
      {"flag&x=", "flag&x"},
      {"  ", ""},
      {"", ""},
      {"my%20secret=1&PASSWORD=2&licenseId=3&credentials=4&authorization=5&monkey=6",
       "my secret=***&PASSWORD=***&licenseId=***&credentials=***&authorization=***&monkey=***"},
      {"a=" + long_value, "a=" + std::string(80, 'v') + "\xE2\x80\xA6"},
      {thirty, twentyfour},
      {"&&", "&&"},
      // User-info in a URL inside a value is masked like a secret value.
      {"src=https%3A%2F%2Fanna%3Ahunter2%40cdn.example%2Fa.mp3", "src=https://***@cdn.example/a.mp3"},
      {"u=http://bob@h/x?y=z@w&v=ftp://h/p@q", "u=http://***@h/x?y=z@w&v=ftp://h/p@q"},
      {"two=a://x@h1,b://y:z@h2/p", "two=a://***@h1,b://***@h2/p"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(sanitize_runtime_client_query(in), want) << in;
  // The whole masked query is cut to 180 characters.
  std::string many;
  // Each pair has 33 characters, so with the nine separators the query is 339 long although no
  // single value reaches 80. The extra 3 in the size below are the UTF-8 bytes of the ellipsis,
  // which is added on top of the 180.
  for (int i = 0; i < 10; ++i) many += (i ? "&n" : "n") + std::to_string(i) + "=" + std::string(30, 'x');
  const auto masked = sanitize_runtime_client_query(many);
  EXPECT_EQ(masked.size(), 180u + 3u);
  EXPECT_TRUE(masked.ends_with("\xE2\x80\xA6"));
}

TEST(RuntimeQueryMask, AHugeQueryIsCutBeforeItIsRead) {
  // Only the first 512 bytes are looked at: the secret name after them never
  // decides anything, and the cut never splits a character.
  const std::string value(509, 'v');
  // "a=" and 509 letters fill 511 bytes, so the two-byte character lies across the 512 mark. In
  // the second call the text before it is exactly 512 bytes, and the cut falls right in front of
  // it.
  const auto masked = sanitize_runtime_client_query("a=" + value + "\xC3\xA9&token=zzz");
  EXPECT_EQ(masked, "a=" + std::string(80, 'v') + "\xE2\x80\xA6");
  EXPECT_EQ(sanitize_runtime_client_query("a=" + std::string(510, 'v') + "\xC3\xA9"),
            "a=" + std::string(80, 'v') + "\xE2\x80\xA6");
}

TEST(RuntimeTruncate, CountsCharactersNotBytes) {
  // A text exactly as long as the limit comes back unchanged; the ellipsis appears only when
  // something was dropped and is not counted in the limit.
  EXPECT_EQ(truncate_for_runtime_client("abc", 3), "abc");
  EXPECT_EQ(truncate_for_runtime_client("abcd", 3), "abc\xE2\x80\xA6");
  EXPECT_EQ(truncate_for_runtime_client("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(truncate_for_runtime_client("\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
}

class RuntimeRegistry : public ::testing::Test {
 protected:
  // The calls under test receive only the app, so the state has to be registered with it before
  // the first request is recorded.
  RuntimeRegistry() : app(clock, 1), state(testing::make_test_state(dir.path)) { register_desktop_state(app, state); }

  // Goes through the real parser, so route, query and header names have the form the registry
  // meets in use. The result is dereferenced unchecked: target must not be empty or contain
  // spaces. An empty ua leaves the header out altogether.
  LocalHttpRequest request(std::string target, std::string ua = "OBS/30", std::string method = "GET") {
    std::string raw = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:18991\r\n";
    if (!ua.empty()) raw += "User-Agent: " + ua + "\r\n";
    return *parse_local_http_request(raw + "\r\n");
  }
  void record(const LocalHttpRequest& r, std::string ip = "127.0.0.1", int port = 50000) {
    record_runtime_client_request(app, r, ip + ":" + std::to_string(port), ip, "127.0.0.1:18991");
  }
  // For tests where the listing has to succeed. On an error it records a failure and returns a
  // null value, so the test goes on with nothing to look at.
  nlohmann::json listing() {
    auto v = runtime_clients_value(app);
    EXPECT_TRUE(v) << v.error().display();
    return v ? *v : nlohmann::json();
  }

  // Members are built in the order they are declared: app takes the clock and state takes the
  // directory's path, so those two have to stand before them.
  ManualClock clock;
  testing::TempDir dir;
  platform::App app;
  std::shared_ptr<DesktopState> state;
};

TEST_F(RuntimeRegistry, RecordsPagesAndApiButNotAssetsOrTheListingItself) {
  const std::pair<std::string, bool> cases[] = {
      {"/", true},
      {"/api/tiktok/messages", true},
      {"/api/runtime/clients", false},
      {"/overlays", true},
      {"/overlay/chat", true},
      {"/dock-control", true},
      {"/_next/a.js", false},
      {"/favicon.ico", false},
      {"/api", false},
  };
  // Clients of earlier rows stay in the registry, so each row searches for its own route and does
  // not count entries. "/api" without a further segment is not recorded, although paths below it
  // are.
  for (const auto& [path, recorded] : cases) {
    record(request(path));
    const auto clients = listing()["clients"];
    const bool found = std::any_of(clients.begin(), clients.end(), [&](const auto& c) { return c["route"] == path; });
    EXPECT_EQ(found, recorded) << path;
  }
}

TEST_F(RuntimeRegistry, KeysByMethodRoutePeerIpAndUserAgent) {
  // Seven requests make five clients: the first two share one, the three that change browser, peer
  // IP and method make one each, and the last two share one because only the first 96 characters
  // of the user agent enter the key.
  const std::string ua96(96, 'u');
  record(request("/api/tiktok/messages?since=1&token=abc"), "127.0.0.1", 50000);
  clock.advance(milliseconds(1000));
  record(request("/api/tiktok/messages?since=2"), "127.0.0.1", 50001);  // another port: same client
  record(request("/api/tiktok/messages", "Chrome/120"));                // another browser
  record(request("/api/tiktok/messages"), "127.0.0.2");                 // another peer IP
  record(request("/api/tiktok/messages", "", "OPTIONS"));               // another method, no user agent
  record(request("/api/tiktok/messages", ua96 + "A"));                  // differ only after 96 characters...
  record(request("/api/tiktok/messages", ua96 + "B"));                  // ...share one key

  const auto v = listing();
  EXPECT_EQ(v["clientCount"], 5);
  EXPECT_EQ(v["ttlMs"], 30000);
  EXPECT_EQ(v["ok"], true);
  const auto& clients = v["clients"];
  // Matching port 50001 also checks that a known client takes over the address of its latest
  // request. The query is replaced in the same way, while the count and the age go on from the
  // first request.
  const auto first = std::find_if(clients.begin(), clients.end(), [](const auto& c) {
    return c["userAgent"] == "OBS/30" && c["method"] == "GET" && c["remoteAddr"] == "127.0.0.1:50001";
  });
  ASSERT_NE(first, clients.end());
  EXPECT_EQ((*first)["requestCount"], 2);
  EXPECT_EQ((*first)["query"], "since=2");
  EXPECT_EQ((*first)["localAddr"], "127.0.0.1:18991");
  EXPECT_EQ((*first)["ageMs"], 1000);
  EXPECT_EQ((*first)["idleMs"], 0);
  // Two requests over an age of 1000 ms make 120 a minute.
  EXPECT_DOUBLE_EQ((*first)["requestRatePerMinute"].get<double>(), 2 * 60000.0 / 1000.0);
  const auto none =
      std::find_if(clients.begin(), clients.end(), [](const auto& c) { return c["method"] == "OPTIONS"; });
  ASSERT_NE(none, clients.end());
  EXPECT_EQ((*none)["userAgent"], "unknown");
  // Newest first.
  for (std::size_t i = 1; i < clients.size(); ++i)
    EXPECT_GE(clients[i - 1]["lastSeenMs"].get<std::int64_t>(), clients[i]["lastSeenMs"].get<std::int64_t>());
}

TEST_F(RuntimeRegistry, SecretQueryValuesAreMaskedWhenRecorded) {
  record(request("/overlay/chat?overlayId=chat&apiKey=sk-live-123&Access_Token=t0k"));
  const auto clients = listing()["clients"];
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0]["query"], "overlayId=chat&apiKey=***&Access_Token=***");
  // The clock has not moved since the only request, so its age is 0. The rate 60000.0 is 1 * 60000
  // / 1: an age of zero counts as one millisecond and nothing is divided by zero. Comparing the
  // dumped text also checks that the value stays a floating-point number.
  EXPECT_EQ(clients[0]["requestRatePerMinute"].dump(), "60000.0");
  EXPECT_EQ(clients[0]["ageMs"], clients[0]["idleMs"]);
}

TEST_F(RuntimeRegistry, ListingWindowAndExpiry) {
  record(request("/overlay/chat"));
  clock.advance(milliseconds(31'000));
  EXPECT_EQ(listing()["clientCount"], 0);  // idle beyond 30 s: kept but not listed
  record(request("/overlay/chat"));        // within 90 s: the same record goes on
  auto clients = listing()["clients"];
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0]["requestCount"], 2);

  // Expiry runs from the latest request, not the first. That one came at 31 s, so at 122 s the
  // record has been idle for 91 s.
  clock.advance(milliseconds(91'000));
  record(request("/overlay/chat"));  // past 90 s: removed, started again
  clients = listing()["clients"];
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0]["requestCount"], 1);
}

TEST_F(RuntimeRegistry, AUserAgentIsCutTo160Characters) {
  // The text shown is cut at 160 characters, a limit apart from the 96 that make up the key.
  record(request("/", std::string(200, 'a')));
  EXPECT_EQ(listing()["clients"][0]["userAgent"], std::string(160, 'a') + "\xE2\x80\xA6");
}

TEST_F(RuntimeRegistry, AtMost256ClientsTheOldestGoFirst) {
  // The step of 1 ms gives every client its own last-seen time, so which ones are oldest is never
  // a tie. All 300 fit well inside the 30 s listing window, so only the limit can remove any: 300
  // - 256 = 44 go, p0 to p43, and p44 is the oldest one left.
  for (int i = 0; i < 300; ++i) {
    record(request("/overlay/p" + std::to_string(i)));
    clock.advance(milliseconds(1));
  }
  record(request("/overlay/p299"));  // a known client beyond the limit is refreshed, nothing drops
  const auto v = listing();
  ASSERT_EQ(v["clientCount"], 256);
  std::set<std::string> routes;
  for (const auto& c : v["clients"]) routes.insert(c["route"].get<std::string>());
  EXPECT_FALSE(routes.contains("/overlay/p43"));
  EXPECT_TRUE(routes.contains("/overlay/p44"));
  EXPECT_TRUE(routes.contains("/overlay/p299"));
}

// After the 9 bytes of "/overlay/" there is room for 503 more. That is 251 two-byte characters and
// one byte over, which is left unused so as not to split a character: 9 + 502 = 511. The key uses
// the cut path, and the query plays no part in it.
TEST_F(RuntimeRegistry, LongPathsAreCutTo512BytesOnCharacterBoundaries) {
  std::string path = "/overlay/";
  for (int i = 0; i < 1000; ++i) path += "\xC3\xA9";
  record(request(path + "?q=" + std::string(4000, 'x')));
  record(request(path + "x"));  // differs only past the cut: the same client
  const auto v = listing();
  ASSERT_EQ(v["clientCount"], 1);
  const auto route = v["clients"][0]["route"].get<std::string>();
  EXPECT_EQ(route.size(), 511u);  // 9 ASCII bytes and 251 two-byte characters
  EXPECT_TRUE(path.starts_with(route));
  EXPECT_EQ(v["clients"][0]["requestCount"], 2);
}

TEST_F(RuntimeRegistry, BrokenLockSkipsRecordingAndFailsTheListing) {
  // A broken lock must not make the page request itself fail, so recording does nothing, while the
  // listing has no data to give and reports the error. The value is fetched directly here because
  // the helper would count that error as a test failure.
  state->server.runtime_clients.mark_broken();
  record(request("/overlay/chat"));  // no effect, no failure
  const auto v = runtime_clients_value(app);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().display(), "Runtime clients lock failed.");
}

TEST_F(RuntimeRegistry, ReportsDatabaseSizeAndOpenConnections) {
  state->server.active_connections = 3;
  const auto v = listing();
  EXPECT_EQ(v["activeConnections"], 3);
  // The file is measured after the listing, so the two sizes agree only while nothing writes to
  // the database in between. The time below can be compared exactly because the test clock moves
  // only when advanced.
  EXPECT_EQ(v["dbSizeBytes"].get<std::uint64_t>(), std::filesystem::file_size(dir.path / "velmo.db"));
  EXPECT_EQ(v["generatedAt"], now_ms(clock));
}

}  // namespace
}  // namespace velmo
