// The catalog sync against the loopback cloud stand-in: throttle, key check,
// installs, reuse, removals, counters, failures that change nothing, the
// reference clean-up and one sync at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "packages/installed_catalog.h"
#include "packages/package_sync.h"
#include "platform/build_settings.h"
#include "store/kv_store.h"
#include "tests/packages/cloud_fixture.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::CloudReply;
using testing::TestPackage;

// Milliseconds. The expected JSON texts below contain this value and the value 1,800,000 later as
// plain digits, so they have to change together with it.
constexpr std::int64_t kT0 = 1'700'000'000'000;

// Each test publishes archives with package(), lists their entries with offer() and then calls
// sync(). The outcome is read from three places that must agree: the stored catalog, the
// "installed:" rows and the folders on disk.
class PackageSyncTest : public CloudStandInTest {
 protected:
  // Makes only the archive available for download. The sync does not learn of the package until
  // its entry is passed to offer().
  TestPackage package(const std::string& id, const std::string& version,
                      const std::string& runtime = "overlay-runtime-v1") {
    // The version is part of the path, so the hits of each package version can be counted
    // separately.
    const std::string path = "/dl/" + id + "-" + version + ".zip";
    auto p = testing::make_test_package(id, version, {{"index.html", id + " " + version}}, path);
    if (runtime != "overlay-runtime-v1") {
      p.payload["runtime"]["apiVersion"] = runtime;
      // The entry was signed over the payload as first built, so after the change of the runtime
      // it has to be signed again. Otherwise the package would count as an error and not as
      // skipped.
      p.entry = testing::signed_entry(p.payload, path);
    }
    cloud.set(path, CloudReply{200, "OK", {}, p.zip});
    return p;
  }
  // A later call takes the place of the catalog offered before, which is how the tests model a
  // package that is updated or withdrawn.
  void offer(const std::string& version, const std::vector<json>& entries) {
    cloud.set("/api/overlay-packages/catalog",
              CloudReply{200,
                         "OK",
                         {{"Content-Type", "application/json"}},
                         json{{"catalogVersion", version}, {"packages", entries}}.dump()});
  }
  // Calls the sync itself with the test's clock, without the sharing between callers that
  // sync_overlay_packages adds.
  DResult<OverlayPackageSyncStatus> sync(bool force = false) {
    return run_overlay_package_sync(state->store, force, clock);
  }
  // The outer dereference order is result, then optional: the read must have succeeded and the
  // catalog must exist. Call it only after a sync or a kv_set has written one.
  json stored_catalog() { return **kv_get(state->store, "overlay_packages", "catalog"); }
  std::vector<std::string> stored_keys() {
    std::vector<std::string> out;
    // The copy has to outlive the loop. Looping directly over a member of the returned temporary
    // would leave the loop with a dangling reference.
    const json catalog = stored_catalog();
    for (const auto& r : catalog["packages"]) out.push_back(*overlay_package_record_key(r));
    return out;
  }
  fs::path folder(const std::string& id, const std::string& version) {
    return dir.path / "cache" / "overlay-packages" / id / version;
  }
  // Looks at the row of a single installed version, which is separate from the record in the
  // catalog. The outer result is assumed to have succeeded.
  bool has_row(const std::string& id, const std::string& version) {
    return kv_get(state->store, "overlay_packages", "installed:" + id + ":" + version)->has_value();
  }

  // Stands still unless a test moves it, which makes the times in the answers exact.
  ManualClock clock{kT0};
};

// A package for another runtime is skipped, not counted as an error, and package_count leaves it
// out: two entries offered give one package, one installed and one skipped.
TEST_F(PackageSyncTest, InstallsCountsAndAnswersTheRemoteStatus) {
  const auto neon = package("neon", "1.0");
  const auto future = package("future", "1.0", "overlay-runtime-v2");
  offer("c1", {neon.entry, future.entry});
  auto s = sync();
  ASSERT_TRUE(s) << s.error().display();
  EXPECT_EQ(
      to_json(*s).dump(),
      R"({"checked":true,"changed":true,"source":"remote","catalog_version":"c1","last_checked_at":1700000000000,)"
      R"("next_check_after":1700001800000,"package_count":1,"installed_count":1,"skipped_count":1,"error_count":0})");
  EXPECT_EQ(stored_keys(), std::vector<std::string>{"neon@1.0"});
  EXPECT_EQ(stored_catalog()["lastCheckedAt"], kT0);
  EXPECT_EQ(stored_catalog()["runtimeApiVersion"], "overlay-runtime-v1");
  EXPECT_TRUE(fs::exists(folder("neon", "1.0") / "index.html"));
  EXPECT_FALSE(fs::exists(folder("future", "1.0")));

  // Forced again with the same catalog: reused, nothing downloaded, nothing changed.
  clock.advance(std::chrono::minutes(1));
  // Only one of the thirty minutes has passed, so without force this call would be throttled and
  // would not show the reuse.
  auto again = sync(true);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->changed);
  EXPECT_EQ(again->installed_count, 1u);
  // The catalog was fetched twice but the archive once, so the second sync took the installed
  // copy.
  EXPECT_EQ(cloud.hits("/dl/neon-1.0.zip"), 1);
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 2);
}

TEST_F(PackageSyncTest, ThrottleAndMissingKeyAnswerFromWhatIsStored) {
  // The same record is stored twice below, and the throttled answer counts two: it goes by the
  // length of the stored list, without removing duplicates or looking at the disk.
  const json record{{"packageId", "neon"}, {"version", "1.0"}};
  ASSERT_TRUE(kv_set(state->store, "overlay_packages", "catalog",
                     json{{"catalogVersion", "c0"}, {"lastCheckedAt", kT0}, {"packages", {record, record}}}));
  offer("c1", {});

  // One millisecond before the interval of 1,800,000 ms is over, so the sync must still answer
  // from the store.
  clock.set_wall_ms(kT0 + 1'799'999);
  auto throttled = sync();
  ASSERT_TRUE(throttled);
  EXPECT_EQ(
      to_json(*throttled).dump(),
      R"({"checked":false,"changed":false,"source":"cache-throttled","catalog_version":"c0","last_checked_at":1700000000000,)"
      R"("next_check_after":1700001800000,"package_count":2,"installed_count":2,"skipped_count":0,"error_count":0})");
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 0);

  // A key of blanks counts as missing. The call is forced, so it is the missing key and not the
  // throttle that prevents the request.
  build_settings().package_public_key_hex = "  ";
  auto keyless = sync(true);
  ASSERT_TRUE(keyless);
  EXPECT_EQ(keyless->source, "no-package-pubkey");
  EXPECT_EQ(keyless->installed_count, 0u);
  EXPECT_EQ(keyless->package_count, 2u);
  // Counted from the present time, not from the stored last check as in the throttled answer.
  EXPECT_EQ(keyless->next_check_after, kT0 + 1'799'999 + 1'800'000);
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 0);
  // The settings are shared state outside the store, and the syncs that follow need the key to
  // reach the cloud again.
  build_settings().package_public_key_hex = testing::test_public_key_hex();

  // The lower edge of the interval: at exactly 1,800,000 ms the check is due, without force.
  clock.set_wall_ms(kT0 + 1'800'000);
  ASSERT_EQ(sync()->source, "remote");
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 1);

  // A stored time ahead of the clock (the clock was set back) is stale.
  ASSERT_TRUE(kv_set(state->store, "overlay_packages", "catalog", json{{"lastCheckedAt", kT0 + 10'000'000}}));
  // The stored time is 8,200,000 ms ahead of the clock. The elapsed time is negative, so a bare
  // "less than the interval" comparison would throttle until the clock had caught up.
  ASSERT_EQ(sync()->source, "remote");
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 2);
}

// Follows two packages through three catalogs: neon gets a new version, glow first fails its check
// and is later withdrawn. A failed entry keeps what is installed, while an entry that is gone
// takes its files along.
TEST_F(PackageSyncTest, VersionBumpReplacesTheFolderAndFailedReinstallsKeepTheirRecord) {
  const auto neon1 = package("neon", "1.0");
  const auto glow = package("glow", "1.0");
  offer("c1", {neon1.entry, glow.entry});
  ASSERT_TRUE(sync(true));
  // A saved setting that names the old version of neon.
  ASSERT_TRUE(kv_set(
      state->store, "app_state", "s1",
      json{{"joinOverlay", {{"themeId", "remote-theme:neon@1.0"}, {"animation", "remote-animation:glow@1.0"}}}}));

  // neon moves to 2.0; glow's entry now carries a bad signature.
  const auto neon2 = package("neon", "2.0");
  json broken = glow.entry;
  // A well-formed signature of another text, so it decodes properly and fails only when it is
  // verified.
  broken["manifest"]["signature"] = testing::test_sign_hex("other");
  offer("c1", {neon2.entry, broken});
  auto s = sync(true);
  ASSERT_TRUE(s) << s.error().display();
  EXPECT_EQ(s->error_count, 1u);
  EXPECT_EQ(s->skipped_count, 0u);
  EXPECT_TRUE(s->changed);  // the saved reference was reset
  // glow stays listed with its earlier record although its new entry was refused, and the order is
  // that of the offered catalog.
  EXPECT_EQ(stored_keys(), (std::vector<std::string>{"neon@2.0", "glow@1.0"}));
  EXPECT_TRUE(fs::exists(folder("neon", "2.0") / "index.html"));
  EXPECT_FALSE(fs::exists(folder("neon", "1.0")));
  EXPECT_FALSE(has_row("neon", "1.0"));
  EXPECT_TRUE(has_row("neon", "2.0"));
  EXPECT_TRUE(fs::exists(folder("glow", "1.0")));
  EXPECT_TRUE(has_row("glow", "1.0"));
  EXPECT_EQ((**kv_get(state->store, "app_state", "s1"))["joinOverlay"],
            (json{{"themeId", "glass"}, {"animation", "remote-animation:glow@1.0"}}));

  // Dropped from the catalog: row and folder go; a record without a version
  // loses nothing on disk.
  json catalog = stored_catalog();
  // Its id matches an installed package but it names no version. Removing it must not turn into
  // removing the whole "neon" folder, which holds version 2.0.
  catalog["packages"].push_back(json{{"packageId", "neon"}});
  ASSERT_TRUE(kv_set(state->store, "overlay_packages", "catalog", catalog));
  offer("c2", {neon2.entry});
  auto dropped = sync(true);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(stored_keys(), std::vector<std::string>{"neon@2.0"});
  EXPECT_FALSE(fs::exists(folder("glow", "1.0")));
  EXPECT_FALSE(has_row("glow", "1.0"));
  EXPECT_TRUE(fs::exists(folder("neon", "2.0")));
}

// The catalog is checked as a whole before anything is touched. If a bad answer were treated as an
// empty list, the installed package would be removed and the saved theme reset.
TEST_F(PackageSyncTest, UnusableCatalogAnswersChangeNothing) {
  const auto neon = package("neon", "1.0");
  offer("c1", {neon.entry});
  ASSERT_TRUE(sync(true));
  const json saved{{"joinOverlay", {{"themeId", "remote-theme:neon@1.0"}}}};
  ASSERT_TRUE(kv_set(state->store, "app_state", "s1", saved));
  const json before = stored_catalog();

  // An empty expected text means that only the error kind is compared, as for the body that is not
  // JSON. The 503 case sends the reason "Down" but expects "Service Unavailable", so the text
  // follows from the status code.
  const std::pair<CloudReply, std::string> cases[] = {
      {CloudReply{200, "OK", {}, "{}"}, "Overlay package catalog failed: the answer has no \"packages\" array."},
      {CloudReply{200, "OK", {}, R"({"packages":{}})"},
       "Overlay package catalog failed: the answer has no \"packages\" array."},
      {CloudReply{200, "OK", {}, "[]"}, "Overlay package catalog failed: the answer has no \"packages\" array."},
      {CloudReply{200, "OK", {}, "<html>"}, ""},
      {CloudReply{503, "Down", {}, "{}"}, "Overlay package catalog failed: 503 Service Unavailable"},
  };
  for (const auto& [reply, text] : cases) {
    SCOPED_TRACE(reply.body);
    cloud.set("/api/overlay-packages/catalog", reply);
    auto s = sync(true);
    ASSERT_FALSE(s);
    if (!text.empty())
      EXPECT_EQ(s.error().display(), text);
    else
      EXPECT_EQ(s.error().kind, DesktopError::Kind::Json);
    EXPECT_EQ(stored_catalog(), before);
    EXPECT_EQ(**kv_get(state->store, "app_state", "s1"), saved);
    EXPECT_TRUE(fs::exists(folder("neon", "1.0") / "index.html"));
    EXPECT_TRUE(has_row("neon", "1.0"));
  }
}

// Two promises fix the order: "entered" shows that the first sync is inside its request, and
// "release" holds that request open until the second sync has joined.
TEST_F(PackageSyncTest, TwoSyncsAtOnceMakeOneRequestAndShareTheResult) {
  const auto neon = package("neon", "1.0");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> entered;
  cloud.on("/api/overlay-packages/catalog", [&, released](const testing::CloudRequest&) {
    // A promise can be set once only, so a second catalog request would throw here.
    entered.set_value();
    released.wait();
    return CloudReply{200, "OK", {}, json{{"catalogVersion", "c1"}, {"packages", {neon.entry}}}.dump()};
  });
  auto first = std::async(std::launch::async, [&] { return sync_overlay_packages(app, true); });
  // Without this wait the second thread could start first and become the one that makes the
  // request.
  entered.get_future().wait();
  auto second = std::async(std::launch::async, [&] { return sync_overlay_packages(app, true); });
  while (overlay_package_sync_joined(app) < 1) std::this_thread::yield();
  // Released only after the second caller is counted as joined. If the first sync ended earlier,
  // the second, being forced, would start a request of its own.
  release.set_value();
  auto a = first.get();
  auto b = second.get();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(to_json(*a), to_json(*b));
  EXPECT_EQ(a->source, "remote");
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 1);
  EXPECT_EQ(cloud.hits("/dl/neon-1.0.zip"), 1);
}

// A force member of another type, an empty body and a body that is not JSON all act as an unforced
// sync and are still answered with 200.
TEST_F(PackageSyncTest, RouteTakesForceOnlyAsABoolean) {
  offer("c1", {});
  auto first = call("POST", "/api/overlay-packages/sync", R"({"force": true})");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(body_json(first)["source"], "remote");
  // The members arrive in alphabetical order here, while to_json in the first test starts with
  // "checked". Both orders are compared as text.
  EXPECT_TRUE(first.body.starts_with(R"({"catalog_version":"c1","changed":true,"checked":true,)")) << first.body;
  for (const char* body : {R"({"force": "true"})", "", "not json"}) {
    SCOPED_TRACE(body);
    auto r = call("POST", "/api/overlay-packages/sync", body);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(body_json(r)["source"], "cache-throttled");
  }
  // The three unforced calls came right after a successful sync, so the throttle answered them and
  // the count stays at one.
  EXPECT_EQ(cloud.hits("/api/overlay-packages/catalog"), 1);
  // A failed sync leaves the request unmatched.
  cloud.set("/api/overlay-packages/catalog", CloudReply{500, "X", {}, ""});
  auto failed = call("POST", "/api/overlay-packages/sync", R"({"force": true})");
  EXPECT_EQ(failed.status, 404);
}

}  // namespace
}  // namespace velmo
