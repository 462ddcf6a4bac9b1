// The remote configuration sync and the release check against the loopback stand-in.
#include <gtest/gtest.h>

#include "packages/release_check.h"
#include "packages/remote_config.h"
#include "store/kv_store.h"
#include "store/sha256.h"
#include "tests/packages/cloud_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::CloudReply;

// Runs the remote configuration sync and the release check against a scripted loopback server,
// comparing the returned value, the request the server recorded and the document left in the
// store. Each test works as one sequence: a later step relies on the entity tag, time or record
// stored by an earlier one, so reordering steps changes what they prove. Time moves only when a
// test sets the manual clock, which starts at this value. The last steps of the release test go
// through the HTTP route instead of calling the function.
constexpr std::int64_t kT0 = 1'700'000'000'000;

class CloudChecksTest : public CloudStandInTest {
 protected:
  // Passing force gets a request sent even inside the 30 minute window, which the steps that leave
  // the clock alone depend on.
  DResult<RemoteConfigStatus> sync(bool force = false) {
    return sync_remote_config(state->store, cloud.url("/config.json"), force, clock);
  }
  // The inner star unwraps the result and the outer one the optional, so call this only once a
  // document has been stored.
  json manifest() { return **kv_get(state->store, "remote_config", "manifest"); }

  // The base fixture is built on the system clock, so the routes reached through call() do not
  // follow this one; only functions handed it directly do.
  ManualClock clock{kT0};
};

TEST_F(CloudChecksTest, RemoteConfigEntityTagsAndNotModified) {
  cloud.set("/config.json",
            CloudReply{200,
                       "OK",
                       {{"ETag", "\"v1\""}},
                       R"({"configVersion":"1","themeManifestVersion":"t1","themes":[1,2],"checksum":"x"})"});
  auto first = sync();
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(to_json(*first).dump(),
            R"({"checked":true,"changed":true,"source":"remote","config_version":"1","theme_manifest_version":"t1",)"
            R"("last_checked_at":1700000000000,"next_check_after":1700001800000,"theme_count":2})");
  // Nothing is stored yet, so there is no tag to send and the header is absent, not empty.
  EXPECT_FALSE(cloud.requests()[0].headers.contains("if-none-match"));
  // The digest covers the document with "etag", "lastCheckedAt" and the sent "checksum".
  const std::string canonical =
      R"({"checksum":"x","configVersion":"1","etag":"\"v1\"","lastCheckedAt":1700000000000,"themeManifestVersion":"t1","themes":[1,2]})";
  // The digest is taken while "checksum" still holds the sent "x"; only afterwards does the digest
  // replace it.
  json want = json::parse(canonical);
  want["checksum"] = sha256_hex(canonical);
  EXPECT_EQ(manifest(), want);

  // Throttled until 30 minutes have passed.
  clock.set_wall_ms(kT0 + 1'799'999);
  // One millisecond short of the window, so the answer comes from the store and the request count
  // stays at 1.
  EXPECT_EQ(sync()->source, "cache-throttled");
  EXPECT_EQ(cloud.requests().size(), 1u);

  // The window's end is inclusive: this is exactly the next_check_after of the first sync,
  // 1700001800000.
  clock.set_wall_ms(kT0 + 1'800'000);
  cloud.set("/config.json", CloudReply{304, "Not Modified", {}, ""});
  auto not_modified = sync();
  ASSERT_TRUE(not_modified);
  EXPECT_EQ(not_modified->source, "not-modified");
  EXPECT_TRUE(not_modified->checked);
  EXPECT_FALSE(not_modified->changed);
  // The 304 has no body, so the count of 2 comes from the stored document.
  EXPECT_EQ(not_modified->theme_count, 2u);
  EXPECT_EQ(cloud.requests()[1].headers.at("if-none-match"), "\"v1\"");
  EXPECT_EQ(manifest()["lastCheckedAt"], kT0 + 1'800'000);
  // A 304 moves only the time; the checksum stays the one computed with the earlier lastCheckedAt.
  EXPECT_EQ(manifest()["checksum"], want["checksum"]);

  // Same versions with other themes: not changed. An ETag with a byte
  // outside visible ASCII is stored empty, and sent empty next time.
  cloud.set("/config.json", CloudReply{200,
                                       "OK",
                                       {{"ETag", "\"caf\xc3\xa9\""}},
                                       R"({"configVersion":"1","themeManifestVersion":"t1","themes":[]})"});
  auto same = sync(true);
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->changed);
  EXPECT_EQ(manifest()["etag"], "");
  ASSERT_TRUE(sync(true));
  // Index 3 is the second forced sync, since the throttled call sent nothing. The count tells an
  // empty header from an absent one.
  EXPECT_EQ(cloud.requests()[3].headers.count("if-none-match"), 1u);
  EXPECT_EQ(cloud.requests()[3].headers.at("if-none-match"), "");
}

TEST_F(CloudChecksTest, RemoteConfigFailuresAndEndpoints) {
  // A blank endpoint counts as none: nothing is stored, yet the next check is still set 30 minutes
  // ahead.
  auto none = sync_remote_config(state->store, "  ", std::nullopt, clock);
  ASSERT_TRUE(none);
  EXPECT_EQ(
      to_json(*none).dump(),
      R"({"checked":false,"changed":false,"source":"no-endpoint","config_version":"","theme_manifest_version":"",)"
      R"("last_checked_at":0,"next_check_after":1700001800000,"theme_count":0})");
  EXPECT_FALSE(*kv_get(state->store, "remote_config", "manifest"));

  cloud.set("/config.json", CloudReply{304, "Not Modified", {}, ""});
  auto first = sync();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->source, "not-modified");
  // A 304 with no stored document leaves one that holds only the time.
  EXPECT_EQ(manifest(), (json{{"lastCheckedAt", kT0}}));

  // The server sends the reason "X", but the error shows the standard phrase for 502.
  const std::pair<CloudReply, std::string> cases[] = {
      {CloudReply{200, "OK", {}, "[1]"}, "Remote config failed: the answer is not a JSON object."},
      {CloudReply{502, "X", {}, "{}"}, "Remote config failed: 502 Bad Gateway"},
  };
  for (const auto& [reply, text] : cases) {
    cloud.set("/config.json", reply);
    auto r = sync(true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), text);
    // A failed sync leaves the stored document untouched, its time included.
    EXPECT_EQ(manifest(), (json{{"lastCheckedAt", kT0}}));
  }
  // Unlike the array above, a null body is accepted, and without an ETag header the tag is stored
  // empty.
  cloud.set("/config.json", CloudReply{200, "OK", {}, "null"});
  ASSERT_TRUE(sync(true));
  EXPECT_EQ(manifest()["etag"], "");
}

TEST_F(CloudChecksTest, ReleaseCheckQueryRecordAndFailure) {
  cloud.set("/api/releases/latest",
            CloudReply{200, "OK", {}, R"({"version":"0.2.0","platform":"cloud","checkedAt":1,"url":"https://x"})"});
  // The blank version and the absent platform fall back to the defaults, while " arm64 " is
  // trimmed and wins over "x64".
  auto record = check_app_update(state->store, ReleaseCheckDefaults{"0.1.15", "linux", "x64"}, "  ", std::nullopt,
                                 " arm64 ", clock);
  ASSERT_TRUE(record) << record.error().display();
  EXPECT_EQ(cloud.requests().back().query, "currentVersion=0.1.15&platform=linux&arch=arm64");
  // The server's "platform" and "checkedAt" are overwritten with the local values; "version" and
  // "url" pass through.
  const json want{{"version", "0.2.0"}, {"platform", "linux"},        {"checkedAt", kT0},
                  {"url", "https://x"}, {"currentVersion", "0.1.15"}, {"arch", "arm64"}};
  EXPECT_EQ(*record, want);
  EXPECT_EQ(**kv_get(state->store, "app_update", "latest"), want);

  cloud.set("/api/releases/latest", CloudReply{503, "Busy", {}, ""});
  auto failed = check_app_update(state->store, ReleaseCheckDefaults{"0.1.15", "linux", "x64"}, std::nullopt,
                                 std::nullopt, std::nullopt, clock);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().display(), "Update check gagal: 503 Service Unavailable");
  EXPECT_EQ(**kv_get(state->store, "app_update", "latest"), want);

  // The route takes the query's values; a failed check is unmatched.
  cloud.set("/api/releases/latest", CloudReply{200, "OK", {}, "null"});
  auto reply = call("GET", "/api/releases/latest?currentVersion=1.2%203&platform=mac");
  ASSERT_EQ(reply.status, 200);
  // The route decodes %20 to a blank, which is sent on as "+"; the missing arch comes from the
  // route's defaults.
  EXPECT_EQ(cloud.requests().back().query, "currentVersion=1.2+3&platform=mac&arch=x64");
  const auto body = body_json(reply);
  // A null answer adds no members, leaving currentVersion, platform, arch and checkedAt.
  EXPECT_EQ(body.size(), 4u);
  EXPECT_EQ(body["currentVersion"], "1.2 3");
  cloud.set("/api/releases/latest", CloudReply{200, "OK", {}, "[]"});
  EXPECT_EQ(call("GET", "/api/releases/latest").status, 404);
}

}  // namespace
}  // namespace velmo
