#pragma once
// The route table over real HTTP with the package routes added, and the
// program's cloud pointed at a loopback stand-in whose packages are signed
// with the test key. The build settings go back to their defaults after.
#include <vector>

#include <nlohmann/json.hpp>

#include "packages/package_routes.h"
#include "packages/package_sync.h"
#include "platform/build_settings.h"
#include "tests/fakes/cloud/cloud_server.h"
#include "tests/packages/package_builder.h"
#include "tests/routes/api_http_fixture.h"

namespace velmo {

class CloudStandInTest : public ApiHttpTest {
 protected:
  CloudStandInTest() : CloudStandInTest(system_clock()) {}
  // The routes and the syncs read `clock` as the application's clock.
  explicit CloudStandInTest(Clock& clock) : ApiHttpTest(clock) {
    build_settings().cloud_base_url = cloud.base_url();
    build_settings().package_public_key_hex = testing::test_public_key_hex();
    add_overlay_package_routes(app, app.state<StoreState>(), ReleaseCheckDefaults{"0.1.15", "linux", "x64"});
  }
  ~CloudStandInTest() override { build_settings() = BuildSettings{}; }

  // Installs the packages through a forced sync of a catalog "c1" that lists
  // them and whose entries' addresses serve their archives.
  void install_listed(const std::vector<testing::TestPackage>& packages) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& p : packages) {
      const std::string url = p.entry["downloadUrl"];
      cloud.set(url, testing::CloudReply{200, "OK", {}, p.zip});
      entries.push_back(p.entry);
    }
    cloud.set(
        "/api/overlay-packages/catalog",
        testing::CloudReply{200, "OK", {}, nlohmann::json{{"catalogVersion", "c1"}, {"packages", entries}}.dump()});
    auto s = run_overlay_package_sync(state->store, true, app.clock());
    ASSERT_TRUE(s) << s.error().display();
    ASSERT_EQ(s->installed_count, packages.size());
  }

  testing::FakeCloud cloud;
};

}  // namespace velmo
