// The dock audio lease over real HTTP with a manual clock: exactly one page
// is named the owner through claims, renewals, expiry and releases.
#include <gtest/gtest.h>

#include <string>

#include "tests/routes/manual_clock_api_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;

// Sends claims and releases as JSON posts and checks which page the answers name as owner. A claim
// both takes and renews a lease, so can_play() is no passive question: it registers the page it
// asks about, and the order of calls within a test is part of what is tested. The ranks seen here
// are dialog above main above url, and among equal ranks the earlier first claim wins. Ids and
// types are passed as json so that tests can also send numbers and nulls. Time moves by
// advance_ms(), which makes the 5000 ms limit exact to the millisecond.
class DockLeaseApiTest : public ManualClockApiTest {
 protected:
  json claim(const json& id, const json& type) {
    return post("/api/dock/audio-lease", json{{"clientId", id}, {"clientType", type}});
  }
  json release(const json& id) { return post("/api/dock/audio-lease/release", json{{"clientId", id}}); }
  bool can_play(const json& id, const json& type) { return claim(id, type)["canPlay"].get<bool>(); }
};

TEST_F(DockLeaseApiTest, APageAloneOwnsTheLease) {
  auto r = call("POST", "/api/dock/audio-lease", R"({"clientId":"main-1","clientType":"main"})");
  EXPECT_EQ(r.status, 200);
  const json expected = {{"canPlay", true},           {"clientId", "main-1"}, {"clientType", "main"},
                         {"expiresAt", now() + 5000}, {"ok", true},           {"ownerClientId", "main-1"},
                         {"ownerClientType", "main"}};
  // Comparing the text and not the parsed value also pins the member order, which is alphabetical
  // because nlohmann::json keeps object members sorted.
  EXPECT_EQ(r.body, expected.dump());
}

TEST_F(DockLeaseApiTest, TheDockWindowOutranksTheMainWindowUntilItReleases) {
  EXPECT_TRUE(can_play("main-1", "main"));
  EXPECT_TRUE(can_play("dialog-1", "dialog"));
  // main-1 claimed first, yet rank goes before age: the later dialog claim took the lease, and the
  // refusal names its holder.
  auto main = claim("main-1", "main");
  EXPECT_EQ(main["canPlay"], false);
  EXPECT_EQ(main["ownerClientId"], "dialog-1");
  EXPECT_EQ(main["ownerClientType"], "dialog");
  EXPECT_FALSE(can_play("url-1", "url"));

  EXPECT_EQ(release("dialog-1"), json({{"ok", true}}));
  EXPECT_TRUE(can_play("main-1", "main"));
  EXPECT_EQ(release("dialog-1"), json({{"ok", true}})) << "releasing twice is fine";
}

TEST_F(DockLeaseApiTest, ALeaseNotRenewedForMoreThan5000MsIsDropped) {
  EXPECT_TRUE(can_play("dialog-1", "dialog"));
  // A claim made at t reports expiresAt t + 5000 and is still live at that very instant, so the
  // limit is inclusive.
  advance_ms(5000);
  EXPECT_FALSE(can_play("main-1", "main")) << "5000 ms after its claim the dialog still holds it";
  advance_ms(1);
  EXPECT_TRUE(can_play("main-1", "main")) << "5001 ms: the dialog's lease is purged";
  EXPECT_TRUE(can_play("dialog-1", "dialog")) << "a new claim of the dialog outranks the main window again";
}

TEST_F(DockLeaseApiTest, AmongEqualRanksTheEarliestClaimerKeepsTheLease) {
  EXPECT_TRUE(can_play("url-b", "url"));
  for (int round = 0; round < 3; ++round) {
    advance_ms(1000);
    auto a = claim("url-a", "url");
    EXPECT_EQ(a["canPlay"], false) << round;
    EXPECT_EQ(a["ownerClientId"], "url-b") << round;
    advance_ms(1000);
    // Age counts from the first claim. In round 0 url-a claimed at 1000 ms and url-b renews at
    // 2000; if renewing reset the claim time, url-a would now be the earlier one and win.
    EXPECT_TRUE(can_play("url-b", "url")) << round << ": renewing does not hand the lease over";
  }
  // The first claimer leaves: the next earliest takes over, and a page coming
  // back later queues behind it.
  advance_ms(5001);
  // url-b last renewed at 6000 ms and url-a at 5000, so at 11001 both leases have lapsed. url-a
  // claims afresh and is the earliest from here on.
  EXPECT_TRUE(can_play("url-a", "url"));
  advance_ms(1);
  EXPECT_FALSE(can_play("url-b", "url"));
  // Claims in the same millisecond: the smaller client id.
  EXPECT_TRUE(can_play("main-b", "main"));
  // main-b held the lease a moment ago, but the clock has not moved, so the ids decide and main-a
  // takes it over.
  EXPECT_TRUE(can_play("main-a", "main"));
  EXPECT_FALSE(can_play("main-b", "main"));
}

TEST_F(DockLeaseApiTest, ClientTypesAreReadExactlyAfterTrimming) {
  struct Case {
    json type;
    const char* stored;
  };
  // Blanks are trimmed before a case-sensitive comparison. A value that is then neither main nor
  // dialog, wrong JSON types included, counts as url, the lowest rank.
  const Case cases[] = {{"main", "main"}, {" dialog ", "dialog"}, {"Main", "url"}, {"dock", "url"},
                        {5, "url"},       {nullptr, "url"}};
  int n = 0;
  for (const auto& c : cases) {
    // clientType in the answer is the claimer's own type, not the owner's, so the dialog claim
    // among the cases does not disturb the later ones.
    EXPECT_EQ(claim("type-" + std::to_string(n++), c.type)["clientType"], c.stored) << c.type.dump();
  }
  EXPECT_EQ(post("/api/dock/audio-lease", json{{"clientId", "no-type"}})["clientType"], "url");
}

TEST_F(DockLeaseApiTest, ClientIdsAreTrimmedAndCutOnCodePoints) {
  const std::string long_id(200, 'x');
  auto a = claim(long_id, "dialog");
  EXPECT_EQ(a["clientId"], std::string(96, 'x'));
  EXPECT_EQ(a["ownerClientId"], std::string(96, 'x'));
  EXPECT_FALSE(can_play("main-1", "main"));
  // Release has to cut the id in the same way as claim, or the lease could not be found by the id
  // the page sends.
  release(long_id);
  EXPECT_TRUE(can_play("main-1", "main")) << "the 200-character id released the 96-character lease";

  // Unicode blanks around the id are trimmed; the 96th character is two
  // bytes and is kept whole.
  const std::string id = std::string(95, 'a') + "\u00e9";
  // The id has 96 code points but 97 bytes. Trimming must come before cutting: otherwise the
  // leading blank would use up one of the 96 places and the last character would be lost.
  auto b = claim("\u3000" + id + "zzz\u00a0", "dialog");
  EXPECT_EQ(b["clientId"], id);
  EXPECT_EQ(call("POST", "/api/dock/audio-lease", json{{"clientId", id}, {"clientType", "dialog"}}.dump()).body,
            json({{"canPlay", true},
                  {"clientId", id},
                  {"clientType", "dialog"},
                  {"expiresAt", now() + 5000},
                  {"ok", true},
                  {"ownerClientId", id},
                  {"ownerClientType", "dialog"}})
                .dump());
}

TEST_F(DockLeaseApiTest, AClaimWithoutAClientIdChangesNothing) {
  EXPECT_TRUE(can_play("main-1", "main"));
  // Blank, empty, numeric and null ids all count as missing. That is answered with status 200 and
  // ok false, while a release without an id succeeds.
  for (json id : {json("   "), json(""), json(7), json(nullptr)}) {
    auto r = call("POST", "/api/dock/audio-lease", json{{"clientId", id}, {"clientType", "dialog"}}.dump());
    EXPECT_EQ(r.status, 200) << id.dump();
    EXPECT_EQ(r.body, R"({"canPlay":false,"error":"missing-client-id","ok":false})") << id.dump();
    EXPECT_EQ(release(id), json({{"ok", true}})) << id.dump();
  }
  // Had one of the dialog claims above been stored, it would outrank main-1 and this would be
  // false.
  EXPECT_TRUE(can_play("main-1", "main"));
  EXPECT_EQ(call("POST", "/api/dock/audio-lease/release").body, R"({"ok":true})");
}

TEST_F(DockLeaseApiTest, FailuresAndBodiesThatAreNotJson) {
  for (const char* path : {"/api/dock/audio-lease", "/api/dock/audio-lease/release"}) {
    auto r = call("POST", path, "{\"clientId\"");
    EXPECT_EQ(r.status, 400) << path;
    EXPECT_EQ(r.body, R"({"error":"invalid-json","ok":false})") << path;
  }
  // From here on taking the lock on the leases fails, which both routes must report as a 500 in
  // JSON.
  state->game_dock.dock_audio_leases.mark_broken();
  for (const char* path : {"/api/dock/audio-lease", "/api/dock/audio-lease/release"}) {
    auto r = call("POST", path, R"({"clientId":"main-1","clientType":"main"})");
    EXPECT_EQ(r.status, 500) << path;
    EXPECT_EQ(r.body, R"({"error":"Dock audio lease lock failed.","ok":false})") << path;
  }
  EXPECT_EQ(release(" ")["ok"], true) << "nothing to release needs no lock";
}

}  // namespace
}  // namespace velmo
