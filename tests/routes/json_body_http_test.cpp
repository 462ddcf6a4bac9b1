// Request bodies over real HTTP are read as exactly one JSON value of bounded
// depth: anything else is refused with "invalid-json" and nothing is stored.
#include <gtest/gtest.h>

#include <string>

#include "tests/routes/api_http_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// Sends malformed, oversized and deeply nested bodies to the routes and then reads the stores back
// to see that they are unchanged. nested_arrays() builds the depth cases, where a depth of n means
// n arrays inside one another. The limit is tested from both sides: 128 levels are accepted and
// 129 are refused.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

constexpr const char* kInvalidJson = R"({"error":"invalid-json","ok":false})";

TEST_F(ApiHttpTest, BodiesThatAreNotExactlyOneShallowValueAreRefused) {
  struct Route {
    const char* method;
    const char* target;
  };
  const Route routes[] = {
      {"PUT", "/api/state?sid=s"},  {"PUT", "/api/preferences"},       {"PUT", "/api/overlay/config"},
      {"POST", "/api/tiktok/test"}, {"POST", "/api/tiktok/highlight"}, {"POST", "/api/tiktok/connect"},
      {"POST", "/api/game/state"},  {"POST", "/api/game/control"},     {"POST", "/api/dock/audio-lease"}};
  struct Body {
    const char* name;
    std::string text;
  };
  // The s suffix keeps the bytes after the NUL. As a plain C string the text would end there, and
  // a valid {"seq":1} would be sent. The deepest case would strain a parser that recurses without
  // a limit.
  const Body bodies[] = {
      {"NUL then bytes", "{\"seq\":1}\0{\"x\":2}"s}, {"byte-order mark", "\xEF\xBB\xBF{\"seq\":1}"},
      {"second value", R"({"seq":1} {"seq":2})"},    {"129 levels", nested_arrays(129)},
      {"60 000 levels", nested_arrays(60000)},
  };
  for (const auto& route : routes) {
    for (const auto& body : bodies) {
      SCOPED_TRACE(std::string(route.target) + ": " + body.name);
      auto r = call(route.method, route.target, body.text);
      EXPECT_EQ(r.status, 400);
      EXPECT_EQ(r.body, kInvalidJson);
    }
  }
  // Nothing was stored, and the server still answers.
  EXPECT_EQ(body_json(call("GET", "/api/state?sid=s"))["activity"], json::array({"Desktop local state initialized"}));
  EXPECT_TRUE(body_json(call("GET", "/api/tiktok/messages"))["messages"].empty());

  // White space around the value is fine, and so are 128 levels.
  auto spaced = call("PUT", "/api/state?sid=s", "\r\n {\"a\":1} \t\r\n");
  EXPECT_EQ(spaced.status, 200);
  EXPECT_EQ(body_json(spaced), (json{{"a", 1}}));
  // The state may be any JSON value, so the bare array is stored and comes back unchanged.
  auto deep = call("PUT", "/api/state?sid=s", nested_arrays(128));
  EXPECT_EQ(deep.status, 200);
  EXPECT_EQ(call("GET", "/api/state?sid=s").body, nested_arrays(128));
}

TEST_F(ApiHttpTest, AHighlightMessageNestedTooDeepIsRefusedAndTheFeedStillAnswers) {
  // The highlight needs a real feed entry to point at, so that the nesting alone is the reason for
  // the refusal.
  ASSERT_EQ(call("POST", "/api/tiktok/test").status, 200);
  const auto seq = body_json(call("GET", "/api/tiktok/messages"))["messages"].back()["seq"];
  std::string message;
  for (int i = 0; i < 100000; ++i) message += R"({"m":)";
  message += "1" + std::string(100000, '}');
  // The body is joined as text, which avoids building a json value 100000 levels deep in the test
  // itself.
  auto r = call("POST", "/api/tiktok/highlight", R"({"seq":)" + seq.dump() + R"(,"message":)" + message + "}");
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body, kInvalidJson);

  auto messages = call("GET", "/api/tiktok/messages");
  ASSERT_EQ(messages.status, 200);
  // One entry is the test message itself; no highlighted copy was added.
  EXPECT_EQ(body_json(messages)["messages"].size(), 1u);
}

}  // namespace
}  // namespace velmo
