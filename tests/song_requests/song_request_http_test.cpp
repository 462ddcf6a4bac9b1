// The song-request routes over real HTTP on a free loopback port, the test
// trigger with its delayed removal on a manual clock, and a live chat
// comment through the feed into the playlist.
#include <gtest/gtest.h>

#include "live/live_event_handling.h"
#include "platform/build_settings.h"
#include "song_requests/ai_queue.h"
#include "song_requests/song_request_routes.h"
#include "song_requests/song_request_settings.h"
#include "song_requests/song_request_threads.h"
#include "store/kv_store.h"
#include "store/preferences.h"
#include "tests/fakes/chat_completions/chat_server.h"
#include "tests/live/live_fixture.h"
#include "tests/routes/api_http_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;

// This is a base class and not a member because bases are built in the order they are listed: the
// clock exists before `ApiHttpTest(clock)` receives it, and it is destroyed after that fixture. As
// a member of SongRequestHttp it would be built too late.
struct ManualClockHolder {
  ManualClock clock;
};

class SongRequestHttp : public ManualClockHolder, public ApiHttpTest {
 protected:
  // `service` is a member, so it is already built when this body runs and its origin can be read.
  // The AI origin is pointed at it here, which lets the key tests below reach the fake server.
  SongRequestHttp() : ApiHttpTest(clock) {
    build_settings().ai_origin = service.origin();
    install_song_request_service(app, app.state<StoreState>(), app.state<SongRequestsState>());
  }
  // A null `body` goes out as an empty request body, not as the JSON text "null". The status check
  // is an EXPECT, so after a mismatch the reply is still parsed and returned and the caller's own
  // checks run too. Pass the expected status for refusals; 200 is assumed otherwise.
  json send(std::string_view method, std::string_view target, const json& body, int status = 200) {
    auto reply = call(method, target, body.is_null() ? "" : body.dump());
    EXPECT_EQ(reply.status, status) << method << " " << target << " " << reply.body;
    return body_json(reply);
  }
  json playlist() { return send("GET", "/api/song-requests", nullptr); }

  testing::FakeChatServer service;
};

TEST_F(SongRequestHttp, ManualAddsAndActions) {
  auto added = send("POST", "/api/song-requests", json{{"title", " Gedung Tua "}, {"status", "active"}});
  EXPECT_EQ(added["ok"], true);
  EXPECT_EQ(added["item"]["status"], "waiting");  // a page cannot place an entry as "active"
  EXPECT_EQ(added["item"]["source"], "manual");
  EXPECT_EQ(added["item"]["requesters"][0]["displayName"], "Host");
  EXPECT_EQ(added["state"]["items"].size(), 1u);
  const std::string id = added["item"]["id"];

  send("POST", "/api/song-requests", json{{"title", "Bintang"}, {"status", "candidate"}, {"source", "dock"}});
  // A title made only of blanks counts as missing, and so does an empty body: both get the same
  // message. Text that is not JSON is refused as well, but only its status is pinned.
  auto refused = send("POST", "/api/song-requests", json{{"title", "  "}}, 400);
  EXPECT_EQ(refused, (json{{"error", "Judul lagu wajib diisi."}, {"ok", false}}));
  EXPECT_EQ(send("POST", "/api/song-requests", nullptr, 400)["error"], "Judul lagu wajib diisi.");
  EXPECT_EQ(call("POST", "/api/song-requests", "{not json").status, 400);

  auto started = send("PATCH", "/api/song-requests", json{{"id", id}, {"action", "start"}});
  EXPECT_EQ(started["ok"], true);
  EXPECT_EQ(started["state"]["items"][0]["status"], "active");
  // "Skip" with a capital is not accepted as an action. The refusal leaves both entries in the
  // list, as the count after it shows.
  EXPECT_EQ(send("PATCH", "/api/song-requests", json{{"id", id}, {"action", "Skip"}}, 400)["error"],
            "Aksi request lagu tidak valid.");
  EXPECT_EQ(playlist()["items"].size(), 2u);

  // A DELETE without a body clears the whole list, active entry included, and puts `seq` back to
  // 0.
  auto cleared = send("DELETE", "/api/song-requests", nullptr);
  EXPECT_EQ(cleared["ok"], true);
  EXPECT_EQ(cleared["state"]["items"], json::array());
  EXPECT_EQ(cleared["state"]["seq"], 0);
}

TEST_F(SongRequestHttp, LongTextsAreCutBeforeTheKeyAndBodiesAreBounded) {
  // A title longer than is kept: stored, and matched, by its first 120 characters.
  const std::string head(120, 'a');
  auto first = send("POST", "/api/song-requests",
                    json{{"title", head + std::string(20'000, 'b')},
                         {"artist", std::string(10'000, 'c')},
                         {"originalComment", std::string(10'000, 'd')}});
  // Copied out because its id and texts are used again further down. The matching key is the cut
  // title, a space and the cut artist, so 120 + 1 + 120 = 241 characters here.
  const json item = first["item"];
  EXPECT_EQ(item["title"], head);
  EXPECT_EQ(item["artist"], std::string(120, 'c'));
  EXPECT_EQ(item["originalComment"].get<std::string>().size(), 240u);
  EXPECT_EQ(item["normalizedTitle"], head + " " + std::string(120, 'c'));
  // This title differs from the first only after character 120, and the artist is one character
  // too long. Both cut down to the stored values, so the keys are equal and the entry is counted a
  // second time instead of being added. A key made from the uncut texts would give two entries.
  auto again = send("POST", "/api/song-requests",
                    json{{"title", head + "zzz"}, {"artist", std::string(121, 'c')}, {"username", "rani"}});
  EXPECT_EQ(again["state"]["items"].size(), 1u);
  EXPECT_EQ(again["item"]["requestCount"], 2);

  // The confirm action cuts the same way.
  auto confirmed = send("PATCH", "/api/song-requests",
                        json{{"id", item["id"]}, {"action", "confirm"}, {"title", std::string(5'000, 'e')}});
  // Confirm was sent without an artist: the stored one stays, and the key is rebuilt from the new
  // title and that artist.
  EXPECT_EQ(confirmed["state"]["items"][0]["title"], std::string(120, 'e'));
  EXPECT_EQ(confirmed["state"]["items"][0]["normalizedTitle"], std::string(120, 'e') + " " + std::string(120, 'c'));

  // A body past the routes' limit is refused whole, and nothing changes.
  const std::string huge = json{{"title", std::string(70'000, 'x')}}.dump();
  // The first POST of this test carried about 40,000 bytes and was accepted, while this one has
  // just over 70,000, so the limit lies between the two. The settings route refuses the same body.
  for (const char* method : {"POST", "PATCH"}) {
    auto r = call(method, "/api/song-requests", huge);
    EXPECT_EQ(r.status, 413) << method;
    EXPECT_EQ(r.body, R"({"error":"request-too-large","ok":false})");
  }
  EXPECT_EQ(call("PUT", "/api/song-requests/settings", huge).status, 413);
  EXPECT_EQ(playlist()["items"].size(), 1u);
}

TEST_F(SongRequestHttp, SettingsKeepTheKeyToThemselves) {
  auto view = send("GET", "/api/song-requests/settings", nullptr);
  EXPECT_EQ(view["hasApiKey"], false);
  EXPECT_EQ(view["model"], "llama-3.1-8b-instant");

  // The word "private" sits in the middle of the key, outside the four characters the mask shows.
  // Searching the whole dumped reply for it therefore catches the key leaking through any field,
  // not just the masked one.
  auto put = send("PUT", "/api/song-requests/settings",
                  json{{"enabled", true}, {"smartAiEnabled", true}, {"groqApiKey", "gsk_private_9876"}});
  EXPECT_EQ(put["ok"], true);
  // Eight bullets and the last four characters. The shorter key stored further down also gets
  // eight, so the mask does not give away the length.
  EXPECT_EQ(put["settings"]["maskedApiKey"], "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20229876");
  EXPECT_EQ(put.dump().find("private"), std::string::npos);
  EXPECT_EQ(send("GET", "/api/song-requests/settings", nullptr).dump().find("private"), std::string::npos);

  // A refused key test stores nothing.
  service.script({401, R"({"error":{"message":"Invalid API Key"}})"});
  // With `testConnection` the submitted key is tried against the service before anything is saved.
  // When that fails the whole PUT is dropped, so `enabled` stays true although this body says
  // false.
  auto tested = send("PUT", "/api/song-requests/settings",
                     json{{"groqApiKey", "gsk_wrong_0000"}, {"enabled", false}, {"testConnection", true}}, 400);
  EXPECT_EQ(tested, (json{{"error", "Invalid API Key"}, {"ok", false}}));
  // The test call has to carry the key from the request. Using the stored one would report on the
  // wrong key.
  EXPECT_EQ(service.requests().back().headers.at("authorization"), "Bearer gsk_wrong_0000");
  // The stored record is read directly because the route only ever shows the mask here. The first
  // `value()` unwraps the read result, the second the record that may be absent.
  EXPECT_EQ(kv_get(state->store, "song_requests", "settings").value().value()["groqApiKey"], "gsk_private_9876");
  EXPECT_EQ(send("GET", "/api/song-requests/settings", nullptr)["enabled"], true);

  // An accepted one is stored.
  service.script(testing::FakeChatServer::results(json::array()));
  EXPECT_EQ(send("PUT", "/api/song-requests/settings",
                 json{{"groqApiKey", "gsk_right_1111"}, {"testConnection", true}})["settings"]["maskedApiKey"],
            "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20221111");

  // Removing the key also switches the AI off, since it cannot work without one, but leaves the
  // playlist itself enabled.
  auto removed = send("DELETE", "/api/song-requests/settings", nullptr);
  EXPECT_EQ(removed["ok"], true);
  EXPECT_EQ(removed["settings"]["hasApiKey"], false);
  EXPECT_EQ(removed["settings"]["smartAiEnabled"], false);
  EXPECT_EQ(removed["settings"]["enabled"], true);
}

TEST_F(SongRequestHttp, TheTestTriggerAddsAnEntryAndRemovesItLater) {
  EXPECT_EQ(send("POST", "/api/song-requests/test", nullptr, 400)["error"],
            "Aktifkan Playlist Request sebelum memakai Test Trigger.");
  send("PUT", "/api/song-requests/settings", json{{"enabled", true}});
  send("POST", "/api/song-requests", json{{"title", "Sudah Ada"}});

  auto answer = send("POST", "/api/song-requests/test", nullptr);
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["expiresInMs"], 8000);
  const std::string id = answer["testItemId"];
  const auto& items = answer["state"]["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]["id"], id);
  // The title contains the clock's time. The manual clock does not move on its own, so the test
  // can work out the exact text.
  EXPECT_EQ(items[1]["title"], "VELMO Test " + std::to_string(clock.wall_ms()));
  EXPECT_EQ(items[1]["requesters"][0]["displayName"], "VELMO Test");
  // The source is "prefix" and not "manual": the trigger's entry is made the way a viewer's
  // comment would be.
  EXPECT_EQ(items[1]["source"], "prefix");

  // A change made while the removal waits is kept by it.
  send("POST", "/api/song-requests", json{{"title", "Sesudahnya"}});
  // The removal thread must already be asleep on the clock before time moves. If the clock
  // advanced first, the thread would count its 8000 ms from the later time, and the steps of 7999
  // and 1 would not wake it.
  clock.wait_for_sleepers(1);
  clock.advance(std::chrono::milliseconds(7999));
  EXPECT_EQ(playlist()["items"].size(), 3u);
  clock.advance(std::chrono::milliseconds(1));
  // Reaching the deadline only wakes the removal thread; the entry disappears when that thread
  // gets to run. So the test polls in real time, 1000 rounds of 10 ms or about ten seconds at
  // most, and leaves the verdict to the assertion after the loop.
  for (int i = 0; i < 1000 && playlist()["items"].size() != 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto left = playlist()["items"];
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]["title"], "Sudah Ada");
  EXPECT_EQ(left[1]["title"], "Sesudahnya");
}

TEST_F(SongRequestHttp, APendingTestRemovalEndsWithTheProgram) {
  send("PUT", "/api/song-requests/settings", json{{"enabled", true}});
  send("POST", "/api/song-requests/test", nullptr);
  clock.wait_for_sleepers(1);
  stop_song_request_threads(app);  // joins the removal without the clock moving on
  EXPECT_EQ(clock.sleepers(), 0);
  // Stopping ends the wait without carrying out the removal early, so the test entry is still in
  // the list.
  EXPECT_EQ(playlist()["items"].size(), 1u);
}

TEST_F(SongRequestHttp, TheTestTriggerRefusals) {
  // With "lagu" as the only prefix, the trigger's own sample comment is not recognised as a
  // request.
  send("PUT", "/api/song-requests/settings", json{{"enabled", true}, {"prefixes", {"lagu"}}});
  EXPECT_EQ(send("POST", "/api/song-requests/test", nullptr, 400)["error"],
            "Parser tidak mengenali contoh komentar request.");
  // Settings left out of a PUT keep their values, so the list is still enabled and "lagu" is still
  // the only prefix. With the AI on, the unrecognised sample goes into the AI queue instead. No
  // entry exists yet to report, hence the different message, and the queue holds one comment.
  send("PUT", "/api/song-requests/settings", json{{"smartAiEnabled", true}, {"groqApiKey", "gsk"}});
  EXPECT_EQ(send("POST", "/api/song-requests/test", nullptr, 400)["error"], "Item Test Trigger tidak ditemukan.");
  EXPECT_EQ((*state->song_requests.song_request_ai_queue.lock_unless_broken())->size(), 1u);

  send("PUT", "/api/song-requests/settings", json{{"prefixes", {"req"}}});
  // "req" makes the sample readable again, so the trigger gets as far as the list limit. "Satu"
  // already fills the single place, and the message names the limit.
  ASSERT_TRUE(set_preference(state->store, "app-rules", "song-request-playlist.maxList", 1));
  send("POST", "/api/song-requests", json{{"title", "Satu"}});
  EXPECT_EQ(send("POST", "/api/song-requests/test", nullptr, 400)["error"],
            "Playlist Request sudah mencapai batas maksimal 1 lagu. Selesaikan, skip, atau hapus item lama dulu.");
}

// Feeds events straight into the live handler, without HTTP. The number returned by
// begin_connect() is kept in `gen` and passed with every event, so the chat belongs to the
// connection opened in SetUp().
class LiveRoadSongRequests : public testing::LiveFixture {
 protected:
  void SetUp() override {
    install_song_request_service(app, app.state<StoreState>(), app.state<SongRequestsState>());
    gen = begin_connect("someone");
    handle_live_road_event(app, road::Connected{"room-7"}, gen, std::nullopt);
  }
  void chat(const std::string& handle, const std::string& text) {
    FeedUser u;
    u.unique_id = handle;
    // The nickname differs from the handle so that the check on `displayName` can tell which of
    // the two was used.
    u.nickname = "Nama " + handle;
    handle_live_road_event(app, road::Chat{u, text}, gen, std::nullopt);
  }
  // Reads the stored state, not a copy in memory. When nothing is stored, the fallback is a null
  // json; indexing that with "items" gives null instead of throwing, which is what the first check
  // in the test relies on.
  json items() { return kv_get(state->store, "song_requests", "state").value().value_or(json())["items"]; }
  std::uint64_t gen = 0;
};

TEST_F(LiveRoadSongRequests, ChatCommentsBecomeRequests) {
  chat("ana", "req Judul Lagu");
  EXPECT_TRUE(items().is_null());  // song requests are off until switched on

  ASSERT_TRUE(update_song_request_settings(state->store, state->song_requests, json{{"enabled", true}}));
  chat("ana", "req Judul Lagu");
  // Case and the exclamation mark do not count for matching, so this joins ana's entry: one item,
  // two requesters, and the title keeps the spelling that came first. "halo semua" has no prefix
  // and adds nothing.
  chat("budi", "REQUEST judul lagu!");
  chat("citra", "halo semua");
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0]["title"], "Judul Lagu");
  EXPECT_EQ(items()[0]["status"], "waiting");
  EXPECT_EQ(items()[0]["requestCount"], 2);
  EXPECT_EQ(items()[0]["requesters"][1]["displayName"], "Nama budi");

  // One entry is already there, so "Lagu Dua" takes the second and last place. The six messages
  // are ana twice, then budi, citra, dewi and eko: a refused or ignored request does not stop its
  // comment from being shown.
  ASSERT_TRUE(set_preference(state->store, "app-rules", "song-request-playlist.maxList", 2));
  chat("dewi", "req Lagu Dua");
  chat("eko", "req Lagu Tiga");
  EXPECT_EQ(items().size(), 2u);                          // the limit refused the third song
  EXPECT_EQ(emitted("velmo:tiktok-message").size(), 6u);  // the feed went on

  ASSERT_TRUE(update_song_request_settings(state->store, state->song_requests,
                                           json{{"smartAiEnabled", true}, {"groqApiKey", "gsk"}}));
  // Neither comment has a prefix, so both are candidates for the AI. "halo" is small talk and is
  // dropped by the pre-filter, leaving one entry.
  chat("fajar", "Gedung Tua");
  chat("gita", "halo");
  auto queue = state->song_requests.song_request_ai_queue.lock_unless_broken();
  ASSERT_EQ((*queue)->size(), 1u);
  EXPECT_EQ((*queue)->entries.front()["message"], "Gedung Tua");
}

}  // namespace
}  // namespace velmo
