// The live session's rows over real HTTP: success and failure shapes. No test
// here starts a live connection (a blank user name never leaves the machine).
#include <gtest/gtest.h>

#include "tests/routes/api_http_fixture.h"
#include "tests/support/held_database.h"

namespace velmo {
namespace {

using nlohmann::json;

// Calls the live session's routes in the order a page might use them, then checks how they fail.
// The feed starts empty, so tests first post a test event and use its seq for what follows.
// Failures are provoked in three ways: a body that does not parse gives 400, while a held database
// and a broken state lock give 500.
TEST_F(ApiHttpTest, LiveRowsAnswerTheirValues) {
  auto status = call("GET", "/api/tiktok/status");
  EXPECT_EQ(status.status, 200);
  EXPECT_EQ(body_json(status)["status"], "disconnected");

  // %2B5 decodes to "+5" and limit=x is no number, yet the route answers a list and no error.
  auto messages = body_json(call("GET", "/api/tiktok/messages?since=%2B5&events=chat,gift&limit=x"));
  EXPECT_TRUE(messages["messages"].is_array()) << messages.dump();
  EXPECT_TRUE(body_json(call("GET", "/api/tiktok/joins?since=-3"))["joins"].is_array());
  EXPECT_EQ(body_json(call("GET", "/api/tiktok/events?types=messages"))["ok"], true);
  auto gifts = body_json(call("GET", "/api/gifts/catalog"));
  EXPECT_TRUE(gifts["gifts"].is_array());

  // A user name of blanks counts as missing, and so does the absent body below. Both are refused
  // with ok false.
  auto connect = body_json(call("POST", "/api/tiktok/connect", R"({"username":"   "})"));
  EXPECT_EQ(connect["ok"], false);
  EXPECT_EQ(connect["error"], "TikTok username wajib diisi.");
  EXPECT_EQ(body_json(call("POST", "/api/tiktok/connect"))["ok"], false);

  auto test = call("POST", "/api/tiktok/test");
  EXPECT_EQ(test.status, 200);
  EXPECT_EQ(body_json(test)["target"], "chat-box");
  auto after = body_json(call("GET", "/api/tiktok/messages"));
  ASSERT_FALSE(after["messages"].empty());
  // The newest entry is last, so this is the number of the test event just posted.
  const auto seq = after["messages"].back()["seq"];

  // "seq" given as a text reads as 0: nothing to copy.
  auto no_copy = body_json(call("POST", "/api/tiktok/highlight", R"({"seq":"1"})"));
  EXPECT_EQ(no_copy["ok"], false);
  // An entry the feed does not hold is never copied from the body.
  auto made_up = json{{"seq", 4242}, {"message", {{"seq", 4242}, {"eventType", "message"}, {"message", "made up"}}}};
  auto not_found = body_json(call("POST", "/api/tiktok/highlight", made_up.dump()));
  EXPECT_EQ(not_found["error"], "message-not-found");
  // The unchanged count shows that the made-up message did not get into the feed.
  EXPECT_EQ(body_json(call("GET", "/api/tiktok/messages"))["messages"].size(), after["messages"].size());
  auto copy = body_json(call("POST", "/api/tiktok/highlight", json{{"seq", seq}}.dump()));
  EXPECT_EQ(copy["ok"], true);

  auto clear = body_json(call("POST", "/api/tiktok/clear"));
  EXPECT_EQ(clear["ok"], true);
  // Disconnecting without a connection is no error.
  auto disconnect = body_json(call("POST", "/api/tiktok/disconnect"));
  EXPECT_EQ(disconnect["ok"], true);
  EXPECT_EQ(disconnect["status"]["status"], "disconnected");
}

TEST_F(ApiHttpTest, LiveRowsRefuseBodiesThatAreNotJson) {
  for (const char* path : {"/api/tiktok/connect", "/api/tiktok/test", "/api/tiktok/highlight"}) {
    auto r = call("POST", path, "{oops");
    EXPECT_EQ(r.status, 400) << path;
    EXPECT_EQ(r.body, R"({"error":"invalid-json","ok":false})") << path;
  }
}

TEST_F(ApiHttpTest, ATestEventThatCannotBeStoredIsAnsweredAsAFailure) {
  {
    // While held exists the write cannot get the database, and SQLite's own message becomes the
    // answer. The inner block ends the hold, so the same post succeeds afterwards.
    testing::HeldDatabase held(state->store, dir.path / "velmo.db");
    auto r = call("POST", "/api/tiktok/test");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, R"({"error":"database is locked","ok":false})");
  }
  auto r = call("POST", "/api/tiktok/test");
  EXPECT_EQ(r.status, 200);
  // The failed attempt counts too: the first event that is stored answers 2.
  EXPECT_EQ(body_json(r)["latestSeq"], 2);
}

TEST_F(ApiHttpTest, LiveRowsAnswerFailuresAsJson) {
  state->live.tiktok.mark_broken();
  struct Case {
    const char* method;
    const char* target;
    const char* body;
  };
  // The bodies are chosen to get past the earlier checks: a user name that is not blank and a seq
  // that is not 0. Otherwise those refusals, and not the failed lock, could be the answer.
  const Case cases[] = {{"GET", "/api/tiktok/status", ""},      {"GET", "/api/tiktok/messages", ""},
                        {"GET", "/api/tiktok/joins", ""},       {"POST", "/api/tiktok/connect", R"({"username":"x"})"},
                        {"POST", "/api/tiktok/disconnect", ""}, {"POST", "/api/tiktok/clear", ""},
                        {"POST", "/api/tiktok/test", ""},       {"POST", "/api/tiktok/highlight", R"({"seq":1})"}};
  for (const auto& c : cases) {
    auto r = call(c.method, c.target, c.body);
    EXPECT_EQ(r.status, 500) << c.target;
    EXPECT_EQ(r.body, R"({"error":"TikTok state lock failed.","ok":false})") << c.target;
  }
}

}  // namespace
}  // namespace velmo
