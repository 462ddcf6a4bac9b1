// Room lookup and the session cookie walk against the web front stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/thread_pool.hpp>

#include "harbex_live/src/http/api.h"
#include "harbex_live/src/http/ttwid.h"
#include "tests/live_client/live_fixture.h"

using namespace harbex_live;
using velmo::fakes::FakeWebFront;
using velmo::fakes::WebRequest;
using velmo::fakes::WebResponse;
using velmo::live_test::run_on;

namespace {

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() : web(velmo::live_test::test_ca()), settings(velmo::live_test::settings_for(web.port(), 1)) {}
  FetchParams params(std::string language = "id", std::string region = "ID") {
    FetchParams p;
    p.user_agent = "TestAgent/1.0";
    p.language = std::move(language);
    p.region = std::move(region);
    p.timeout = std::chrono::seconds(10);
    p.service = &settings;
    return p;
  }
  LiveResult<std::string> lookup(const FetchParams& p, std::string name) {
    return run_on(pool, fetch_room_id(p, std::move(name)));
  }
  LiveResult<std::string> cookie(std::string name, std::optional<std::string> proxy = std::nullopt) {
    TtwidRequest r;
    r.username = std::move(name);
    r.user_agent = "CookieAgent/2.0";
    r.proxy = std::move(proxy);
    r.timeout = std::chrono::seconds(10);
    r.service = &settings;
    return run_on(pool, fetch_ttwid(std::move(r)));
  }

  boost::asio::thread_pool pool{2};
  FakeWebFront web;
  LiveServiceSettings settings;
};

}  // namespace

TEST_F(LookupTest, RequestCarriesTheExactQueryAndHeaders) {
  web.set_handler([](const WebRequest&) {
    return WebResponse{200,
                       {{"Content-Type", "application/json"}},
                       R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})"};
  });
  auto room = lookup(params(), "  @@some.one_  ");
  ASSERT_TRUE(room.has_value()) << room.error().to_string();
  EXPECT_EQ(*room, "7301");
  auto requests = web.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target,
            "/api-live/user/room?aid=1988&app_name=tiktok_web&device_platform=web_pc&app_language=id"
            "&browser_language=id-ID&region=ID&user_is_login=false&uniqueId=some.one_&sourceType=54"
            "&staleTime=600000");
  EXPECT_EQ(requests[0].header("Host"), "www.tiktok.com");
  EXPECT_EQ(requests[0].header("Referer"), "https://www.tiktok.com/");
  EXPECT_EQ(requests[0].header("User-Agent"), "TestAgent/1.0");
  EXPECT_EQ(requests[0].header("Cookie"), "");
}

TEST_F(LookupTest, InsertedValuesArePercentEncoded) {
  web.set_handler([](const WebRequest&) {
    return WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"1","status":2}}})"};
  });
  ASSERT_TRUE(lookup(params("p t", "B&R"), "a&b=c d/é").has_value());
  auto requests = web.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].target.find("app_language=p%20t&browser_language=p%20t-B%26R&region=B%26R&"), std::string::npos)
      << requests[0].target;
  EXPECT_NE(requests[0].target.find("&uniqueId=a%26b%3Dc%20d%2F%C3%A9&sourceType=54"), std::string::npos)
      << requests[0].target;
}

TEST_F(LookupTest, UserNameWithControlCharactersIsRefusedBeforeAnyRequest) {
  for (std::string name : {std::string("ab\x01"
                                       "c"),
                           std::string("a\x7F"), std::string("x\xC2\x85y")}) {
    auto room = lookup(params(), name);
    ASSERT_FALSE(room.has_value());
    EXPECT_EQ(room.error().kind, TikTokLiveErrorKind::InvalidUrl);
    auto ck = cookie(name);
    ASSERT_FALSE(ck.has_value());
    EXPECT_EQ(ck.error().kind, TikTokLiveErrorKind::InvalidUrl);
  }
  EXPECT_TRUE(web.requests().empty());
}

TEST_F(LookupTest, AnswersMapToRoomOrErrors) {
  struct Case {
    std::string body;
    std::string expected;  // room id, or the error's display text
  };
  const Case cases[] = {
      {R"({"statusCode":0,"data":{"user":{"roomId":"123","status":2}}})", "123"},
      {R"({"statusCode":0,"data":{"user":{"roomId":"123","status":2},"liveRoom":{"status":4}}})",
       "host not online: status=4"},
      {R"({"statusCode":0,"data":{"user":{"roomId":"123","status":4},"liveRoom":{"status":2}}})", "123"},
      {R"({"statusCode":0,"data":{"user":{"roomId":"123","status":2},"liveRoom":{"status":"2"}}})", "123"},
      {R"({"statusCode":0,"data":{"user":{"roomId":"123"}}})", "host not online: status=0"},
      {R"({"statusCode":0,"data":{"user":{"roomId":123}}})", "room id missing from response"},
      {R"({"statusCode":0,"data":{}})", "room id missing from response"},
      {R"({"statusCode":0,"data":{"user":{"roomId":""}}})", "host not online: no active room"},
      {R"({"statusCode":0,"data":{"user":{"roomId":"0","status":2}}})", "host not online: no active room"},
      {R"({"statusCode":0.0})", "invalid response: no statusCode in response"},
      {R"({"statusCode":"0"})", "invalid response: no statusCode in response"},
      {R"([0])", "invalid response: no statusCode in response"},
      {R"({})", "invalid response: no statusCode in response"},
      {R"({"statusCode":19881007})", "user not found: bob"},
      {R"({"statusCode":-5})", "invalid response: tiktok api statusCode=-5"},
      {"{\"statusCode\":0,\"x\":\"\xFF\xFE\",\"data\":{\"user\":{\"roomId\":\"9\xC3\",\"status\":2}}}",
       "9\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    web.set_handler([&](const WebRequest&) { return WebResponse{200, {}, c.body}; });
    auto room = lookup(params(), "@bob");
    std::string got = room ? *room : room.error().to_string();
    EXPECT_EQ(got, c.expected) << c.body;
  }
  // Answers that are not one JSON value: a page that is no JSON at all reads
  // as "expected value", which the application explains as a non-JSON answer.
  const Case not_json[] = {
      {"<html>blocked</html>", "json: expected value at line 1 column 1"},
      {"", "json: expected value at line 1 column 1"},
      {"\xEF\xBB\xBF{\"statusCode\":0}", "json: expected value at line 1 column 1"},
      {std::string("{\"statusCode\":0}\0x", 18), "json: NUL byte at line 1 column 17"},
      {std::string(129, '[') + std::string(129, ']'), "json: nesting deeper than 128 levels"},
  };
  for (const Case& c : not_json) {
    web.set_handler([&](const WebRequest&) { return WebResponse{403, {}, c.body}; });
    auto room = lookup(params(), "bob");
    ASSERT_FALSE(room.has_value());
    EXPECT_EQ(room.error().kind, TikTokLiveErrorKind::Json);
    EXPECT_EQ(room.error().to_string(), c.expected);
  }
}

TEST_F(LookupTest, NetworkFailureIsHttpAndProxyCredentialsNeverShow) {
  FetchParams p = params();
  p.proxy = "http://alice:s3cret@127.0.0.1:1";
  auto room = lookup(p, "bob");
  ASSERT_FALSE(room.has_value());
  EXPECT_EQ(room.error().kind, TikTokLiveErrorKind::Http);
  EXPECT_EQ(room.error().to_string().find("s3cret"), std::string::npos) << room.error().to_string();

  p.proxy = "ftp://alice:s3cret@proxy";
  room = lookup(p, "bob");
  ASSERT_FALSE(room.has_value());
  EXPECT_EQ(room.error().kind, TikTokLiveErrorKind::Http);
  EXPECT_EQ(room.error().to_string().find("s3cret"), std::string::npos);

  p = params();
  p.cookie = "a=b\nc";
  room = lookup(p, "bob");
  ASSERT_FALSE(room.has_value());
  EXPECT_EQ(room.error().kind, TikTokLiveErrorKind::InvalidResponse);
  EXPECT_TRUE(web.requests().empty());
}

TEST_F(LookupTest, CookieWalkAsksPagesInOrderWithoutFollowingRedirects) {
  web.set_handler([](const WebRequest& r) {
    if (r.target == "/@bob/live")
      return WebResponse{302, {{"Location", "/login"}, {"Set-Cookie", "tt_csrf=1; Path=/"}}, ""};
    if (r.target == "/explore") return WebResponse{200, {{"Set-Cookie", "ttwid=; Path=/"}}, "page"};
    if (r.target == "/foryou")
      return WebResponse{301,
                         {{"Set-Cookie", "TTWID=upper"},
                          {"Set-Cookie", "ttwid=bad\xC3\xA9value"},
                          {"Set-Cookie", "ttwid=1%7Cgood; Path=/; Secure"},
                          {"Set-Cookie", "ttwid=second"}},
                         ""};
    return WebResponse{404, {}, ""};
  });
  auto value = cookie(" @@bob ");
  ASSERT_TRUE(value.has_value()) << value.error().to_string();
  EXPECT_EQ(*value, "1%7Cgood");
  auto requests = web.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/@bob/live");
  EXPECT_EQ(requests[1].target, "/explore");
  EXPECT_EQ(requests[2].target, "/foryou");
  for (const WebRequest& r : requests) {
    EXPECT_EQ(r.header("User-Agent"), "CookieAgent/2.0");
    EXPECT_EQ(r.header("Referer"), "");
    EXPECT_EQ(r.header("Cookie"), "");
    EXPECT_EQ(r.header("Host"), "www.tiktok.com");
  }
}

TEST_F(LookupTest, CookieWalkWithoutCookieListsEveryAttempt) {
  web.set_handler([](const WebRequest& r) {
    if (r.target == "/login") return WebResponse{503, {}, ""};
    return WebResponse{200, {{"Set-Cookie", "other=1"}}, "x"};
  });
  auto value = cookie("@@@");
  ASSERT_FALSE(value.has_value());
  EXPECT_EQ(value.error().to_string(),
            "invalid response: no ttwid cookie in www.tiktok.com responses (attempts: "
            "https://www.tiktok.com/explore -> http 200 OK, https://www.tiktok.com/foryou -> http 200 OK, "
            "https://www.tiktok.com/login -> http 503 Service Unavailable, https://www.tiktok.com/ -> http 200 OK)");

  value = cookie("a b");
  ASSERT_FALSE(value.has_value());
  EXPECT_TRUE(value.error().to_string().find("(attempts: https://www.tiktok.com/@a%20b/live -> http 200 OK, ") !=
              std::string::npos)
      << value.error().to_string();
}

TEST(LiveCookie, ExtractTtwid) {
  struct Case {
    std::string set_cookie;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"ttwid=abc; Path=/; HttpOnly", "abc"},
      {"ttwid=abc", "abc"},
      {"ttwid=abc;", "abc"},
      {"ttwid=;", std::nullopt},
      {"ttwid=", std::nullopt},
      {" ttwid=abc", std::nullopt},
      {"TTWID=abc", std::nullopt},
      {"ttwidx=abc", std::nullopt},
      {"ttwid=a=b|c", "a=b|c"},
  };
  for (const Case& c : cases) EXPECT_EQ(extract_ttwid(c.set_cookie), c.value) << c.set_cookie;
}

// A request still running when its caller's thread pool is torn down (the
// program or a test ending) must finish without touching the destroyed pool.
TEST(LookupTeardown, RequestOutlivingItsCallersPoolEndsQuietly) {
  std::promise<void> arrived;
  std::promise<void> release;
  auto released = release.get_future().share();
  FakeWebFront web(velmo::live_test::test_ca());
  LiveServiceSettings settings = velmo::live_test::settings_for(web.port(), 1);
  web.set_handler([&arrived, released](const WebRequest&) {
    arrived.set_value();
    released.wait();
    return WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"1","status":2}}})"};
  });
  FetchParams p;
  p.user_agent = "TestAgent/1.0";
  p.timeout = std::chrono::seconds(10);
  p.service = &settings;
  {
    boost::asio::thread_pool pool{1};
    boost::asio::co_spawn(pool, fetch_room_id(p, "someone"), boost::asio::detached);
    arrived.get_future().wait();
    pool.stop();
  }
  release.set_value();
  // The answer reaches the request's thread, which then hands it on: give it
  // the time to do so (a use of the freed pool crashes or is reported here).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
