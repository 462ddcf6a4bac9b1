// The classifier client against the loopback chat-completions stand-in, and
// the worker's cycles from the queue into playlist candidates.
#include <gtest/gtest.h>

#include <thread>

#include "platform/app.h"
#include "platform/build_settings.h"
#include "song_requests/ai_queue.h"
#include "song_requests/ai_worker.h"
#include "song_requests/groq_client.h"
#include "song_requests/playlist_store.h"
#include "song_requests/song_request_settings.h"
#include "song_requests/song_request_threads.h"
#include "store/kv_store.h"
#include "tests/fakes/chat_completions/chat_server.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::FakeChatReply;
using testing::FakeChatServer;

// Each test gets its own temporary directory, store, playlist state and loopback chat server.
// build_settings() is shared by the whole process, so the constructor sets both the origin and the
// timeout again, which also undoes what an earlier test changed. Tests put entries in the queue,
// script the server's next reply, run the client or a worker cycle, and then read the queue, the
// stored items and the requests the server saw.
class Classifier : public ::testing::Test {
 protected:
  Classifier() : store(testing::make_test_store(dir.path)) {
    // An HTTP client that honours these variables would hand the loopback requests to a proxy, and
    // the fake server would not see them.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      ::unsetenv(v);
    build_settings().ai_origin = service.origin();
    build_settings().ai_timeout_ms = 30000;
  }
  // The default key has a space on each side, so cycles run with it also depend on the key being
  // trimmed before use.
  void switch_on(const std::string& key = " gsk_test_key ") {
    ASSERT_TRUE(kv_set(*store, "song_requests", "settings",
                       json{{"enabled", true}, {"smartAiEnabled", true}, {"groqApiKey", key}}));
  }
  // Each entry carries its number in the comment and the user name, so a candidate can be traced
  // back to its entry: queue(3, 100) adds "komentar 100" to "komentar 102".
  void queue(int n, int first_seq = 0) {
    for (int i = 0; i < n; ++i)
      add_song_request_ai_entry(*songs, json{{"seq", first_seq + i},
                                             {"eventType", "message"},
                                             {"message", "komentar " + std::to_string(first_seq + i)},
                                             {"username", "viewer" + std::to_string(first_seq + i)},
                                             {"displayName", "Viewer"},
                                             {"avatar", "https://img/v.png"}});
  }
  std::size_t queued() { return (*songs->song_request_ai_queue.lock_unless_broken())->size(); }
  json items() { return song_request_store_value(*store).value()["items"]; }

  FakeChatServer service;
  // Members are built in declaration order and the constructor makes the store from dir.path, so
  // dir has to stay above store. The reverse order on destruction also lets the fixture drop its
  // store reference before the directory object goes.
  testing::TempDir dir;
  std::shared_ptr<StoreState> store;
  // Held by shared_ptr because the worker tests hand the same state to the App and still look into
  // it after the worker has stopped.
  std::shared_ptr<SongRequestsState> songs = std::make_shared<SongRequestsState>();
};

TEST_F(Classifier, TheRequestCarriesTheBatchAndTheTrimmedKey) {
  // The middle message is a number, not a text. It still takes its place in the list, with an
  // empty comment, because the index in an answer is the position in the batch: leaving it out
  // would move "Bintang" from index 2 to 1.
  const std::vector<json> batch = {json{{"message", "Gedung \"Tua\" \\ \U0001F525"}}, json{{"message", 5}},
                                   json{{"message", "Bintang"}}};
  ASSERT_TRUE(groq_song_request_completion(" gsk_test_key\t", batch));
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/openai/v1/chat/completions");
  EXPECT_EQ(r.headers.at("authorization"), "Bearer gsk_test_key");
  EXPECT_EQ(r.headers.at("content-type"), "application/json");
  const json body = json::parse(r.body);
  EXPECT_EQ(body.dump(), groq_song_request_body(batch).dump());
  EXPECT_EQ(body["model"], "llama-3.1-8b-instant");
  EXPECT_EQ(body["temperature"], 0);
  EXPECT_EQ(body["response_format"], (json{{"type", "json_object"}}));
  EXPECT_EQ(body["messages"][0]["content"], "Anda adalah classifier request lagu karaoke. Keluarkan JSON valid saja.");
  const std::string prompt = body["messages"][1]["content"];
  // The list is JSON inside a prompt, so the quotes and the backslash of the first comment arrive
  // escaped. The literal is in pieces because a raw string does not process \U escapes, so the
  // emoji needs an ordinary string between two raw ones.
  const std::string list = R"([{"comment":"Gedung \"Tua\" \\ )"
                           "\U0001F525"
                           R"(","index":0},)"
                           R"({"comment":"","index":1},{"comment":"Bintang","index":2}])";
  EXPECT_TRUE(prompt.ends_with("Semua index wajib ada. Komentar: " + list)) << prompt;
  EXPECT_TRUE(prompt.starts_with("Klasifikasikan komentar TikTok Live Indonesia berikut."));
}

// The upstream message is shown as it came when the error body has one. Otherwise a text of our
// own is used, and it differs for a body that is not JSON, an error without a message, an answer
// without choices and content that is not JSON.
TEST_F(Classifier, EveryFailureHasItsText) {
  struct Case {
    const char* what;
    FakeChatReply reply;
    std::string text;  // the whole text, or its beginning when it ends in ": "
  };
  const Case cases[] = {
      {"refused key", {401, R"({"error":{"message":"Invalid API Key"}})"}, "Invalid API Key"},
      {"HTML error", {500, "<html>oops</html>"}, "Respons Groq tidak valid: "},
      {"error without message", {500, "{}"}, "Groq request gagal"},
      {"no choices", {200, R"({"id":"x"})"}, "Groq tidak mengembalikan hasil classifier."},
      {"prose", FakeChatServer::completion("Ini lagu."), "JSON classifier Groq tidak valid: "},
      {"no answer", {200, "", true}, "Groq tidak dapat dihubungi: "},
  };
  // The last case gets no answer and ends only by the timeout, so half a second replaces the
  // fixture's 30 to keep the test short.
  build_settings().ai_timeout_ms = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    service.script(c.reply);
    auto r = groq_song_request_completion("gsk", {json{{"message", "x"}}});
    ASSERT_FALSE(r);
    const std::string text = r.error().display();
    // An open-ended text has to be followed by some detail, hence the size check: the bare prefix
    // alone would fail.
    if (c.text.ends_with(": "))
      EXPECT_TRUE(text.starts_with(c.text) && text.size() > c.text.size()) << text;
    else
      EXPECT_EQ(text, c.text);
    // These texts are meant for display, so the key must not appear in them.
    EXPECT_EQ(text.find("gsk"), std::string::npos);
  }
  build_settings().ai_origin = "http://127.0.0.1:1";
  auto unreachable = groq_song_request_completion("gsk", {});
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().display().starts_with("Groq tidak dapat dihubungi: "));
  EXPECT_FALSE(groq_song_request_completion("gsk\r\nX-Other: 1", {}));
}

// An empty object is valid JSON and counts as success, unlike prose in the same place. Deciding
// that it holds no results is left to the caller.
TEST_F(Classifier, AnEmptyClassifierAnswerIsHandedBack) {
  service.script(FakeChatServer::completion("{}"));
  EXPECT_EQ(groq_song_request_completion("gsk", {}).value(), json::object());
  service.script(FakeChatServer::results(json::array({{{"index", 0}, {"isSongRequest", false}}})));
  // The key check succeeds although the answer says the sample is no song request: what counts is
  // that a usable answer came back. It sends one sample comment, "Gedung Tua", at index 0.
  EXPECT_TRUE(test_groq_song_request_key("gsk"));
  EXPECT_EQ(json::parse(service.requests().back().body)["messages"][1]["content"].get<std::string>().find(
                R"([{"comment":"Gedung Tua","index":0}])") != std::string::npos,
            true);
}

TEST_F(Classifier, OneCycleTurnsConfidentResultsIntoCandidates) {
  switch_on();
  queue(6);
  // Ten results for six entries, of which only indexes 0 and 2 pass. The confidence limit is
  // inclusive: 0.75 passes and 0.74 does not, while the whole number 1 is fine. A flag or
  // confidence given as text is refused, as are index 6 (valid are 0 to 5), a negative index, 1.0
  // because it is a fraction by type, a blank title and an element that is no object.
  service.script(FakeChatServer::results(json::array({
      {{"index", 0}, {"isSongRequest", true}, {"title", "Gedung Tua"}, {"artist", "Bondan"}, {"confidence", 0.75}},
      {{"index", 1}, {"isSongRequest", true}, {"title", "Lagu Satu"}, {"confidence", 0.74}},
      {{"index", 2}, {"isSongRequest", true}, {"title", " Bintang "}, {"confidence", 1}},
      {{"index", 3}, {"isSongRequest", "true"}, {"title", "Teks"}, {"confidence", 0.9}},
      {{"index", 4}, {"isSongRequest", true}, {"title", "Angka Teks"}, {"confidence", "0.9"}},
      {{"index", 6}, {"isSongRequest", true}, {"title", "Di Luar"}, {"confidence", 0.9}},
      {{"index", 1.0}, {"isSongRequest", true}, {"title", "Pecahan"}, {"confidence", 0.9}},
      {{"index", -1}, {"isSongRequest", true}, {"title", "Negatif"}, {"confidence", 0.9}},
      {{"index", 5}, {"isSongRequest", true}, {"title", "   "}, {"confidence", 0.9}},
      "not an object",
  })));
  process_song_request_ai_batch(*store, *songs);
  // The whole batch leaves the queue, including the entries whose results were refused.
  EXPECT_EQ(queued(), 0u);
  const auto list = items();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["title"], "Gedung Tua");
  EXPECT_EQ(list[0]["artist"], "Bondan");
  EXPECT_EQ(list[0]["status"], "candidate");
  EXPECT_EQ(list[0]["source"], "ai");
  EXPECT_EQ(list[0]["confidence"], 0.75);
  // The comment and the requester come from the queue entry the index points at, not from the
  // classifier's answer.
  EXPECT_EQ(list[0]["originalComment"], "komentar 0");
  EXPECT_EQ(list[0]["requesters"][0], (json{{"username", "viewer0"},
                                            {"displayName", "Viewer"},
                                            {"profileImageUrl", "https://img/v.png"},
                                            {"requestedAt", list[0]["createdAt"]}}));
  EXPECT_EQ(list[1]["title"], "Bintang");
}

TEST_F(Classifier, CyclesTakeTwentyAtATimeAndRespectTheSwitches) {
  switch_on();
  queue(45);
  // A cycle takes at most 20 entries: 45 leaves 25, then 5, and the third cycle takes the
  // remaining 5. That makes one request per cycle, three in all.
  for (std::size_t left : {25u, 5u, 0u}) {
    process_song_request_ai_batch(*store, *songs);
    EXPECT_EQ(queued(), left);
  }
  EXPECT_EQ(service.requests().size(), 3u);

  queue(3, 100);
  switch_on("   ");  // a blank key sends nothing and keeps the queue
  process_song_request_ai_batch(*store, *songs);
  ASSERT_TRUE(kv_set(*store, "song_requests", "settings", json{{"enabled", true}, {"groqApiKey", "gsk"}}));
  process_song_request_ai_batch(*store, *songs);  // classifier off: the queue waits
  EXPECT_EQ(queued(), 3u);
  EXPECT_EQ(service.requests().size(), 3u);
  // With song requests switched off altogether the waiting entries are dropped, whereas a blank
  // key or a switched-off classifier only pauses them.
  ASSERT_TRUE(kv_set(*store, "song_requests", "settings", json{{"enabled", false}}));
  process_song_request_ai_batch(*store, *songs);
  EXPECT_EQ(queued(), 0u);

  // A failing classifier loses its batch and adds nothing.
  switch_on();
  // The batch is taken out before the answer is known and is not put back on failure, so a failing
  // service cannot make the same entries come round again.
  queue(2, 200);
  service.script({500, "{}"});
  process_song_request_ai_batch(*store, *songs);
  EXPECT_EQ(queued(), 0u);
  EXPECT_TRUE(items().empty());
}

TEST_F(Classifier, TheWorkerRunsACycleEveryFiveSecondsUntilStopped) {
  switch_on();
  queue(1);
  service.script(FakeChatServer::results(
      json::array({{{"index", 0}, {"isSongRequest", true}, {"title", "Gedung Tua"}, {"confidence", 0.9}}})));
  ManualClock clock;
  platform::App app(clock, 1);
  app.manage(store);
  app.manage(songs);
  ASSERT_TRUE(start_song_request_ai_worker(app));
  // The clock may move only once the worker sleeps on it. Advanced earlier, the five seconds would
  // pass before the worker had begun to wait for them.
  clock.wait_for_sleepers(1);
  // The worker waits first and then works: no request goes out at the start, although an entry is
  // already queued.
  EXPECT_TRUE(service.requests().empty());
  clock.advance(std::chrono::seconds(5));
  // The cycle ran when the worker sleeps again.
  ASSERT_TRUE(clock.wait_until_parked(1, [] { return false; }));
  EXPECT_EQ(items().size(), 1u);
  // Asked to stop while it waits on an empty queue, it ends and is joined
  // without the clock moving on.
  stop_song_request_threads(app);
  EXPECT_EQ(clock.sleepers(), 0);
  EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(Classifier, StoppingTheWorkerGivesUpAClassifierCallInFlight) {
  switch_on();
  queue(1);
  service.script({200, "", true});
  build_settings().ai_timeout_ms = 3'600'000;  // only the stop request ends the call
  ManualClock clock;
  platform::App app(clock, 1);
  app.manage(store);
  app.manage(songs);
  ASSERT_TRUE(start_song_request_ai_worker(app));
  clock.wait_for_sleepers(1);
  clock.advance(std::chrono::seconds(5));
  while (service.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop_song_request_threads(app);
  // The entry had left the queue before the call, and giving up the call neither returns it nor
  // adds a candidate.
  EXPECT_EQ(queued(), 0u);
  EXPECT_TRUE(items().empty());
}

}  // namespace
}  // namespace velmo
