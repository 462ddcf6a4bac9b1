// The shell page in headless Chromium: a package whose script posts
// "velmo:ready" receives "velmo:init" with its session payload once, and a
// "velmo:ready" posted by any other window starts nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "packages/package_routes.h"
#include "packages/package_shell_page.h"
#include "packages/package_sync.h"
#include "platform/build_settings.h"
#include "tests/fakes/cloud/cloud_server.h"
#include "tests/packages/package_builder.h"
#include "tests/routes/api_http_fixture.h"
#include "tests/support/child_process.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::CloudReply;

// A package that asks for its session and shows and keeps what it receives.
constexpr const char* kPackagePage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;background:#0f172a;color:#f8fafc;font:600 28px sans-serif}
body{display:flex;align-items:center;justify-content:center}
#card{padding:24px 36px;border-radius:16px;background:#7c3aed;box-shadow:0 8px 24px rgba(0,0,0,.4)}
</style></head><body><div id="card">waiting for the session</div><script>
window.received = [];
window.addEventListener("message", (event) => {
  const data = event.data || {};
  if (typeof data.type !== "string") return;
  const payload = data.payload || {};
  window.received.push({ type: data.type, ok: payload.ok, packageId: payload.package && payload.package.packageId,
                         sessionId: payload.session && payload.session.sessionId, mode: payload.runtimeMode });
  document.getElementById("card").textContent = data.type + " " + (payload.ok ? "ok" : "failed") + " for " +
      (payload.session ? payload.session.sessionId : "?");
});
parent.postMessage({ type: "velmo:ready" }, "*");
</script></body></html>
)HTML";

class PackageShellBrowserTest : public ApiHttpTest {
 protected:
  PackageShellBrowserTest() {
    build_settings().cloud_base_url = cloud.base_url();
    build_settings().package_public_key_hex = testing::test_public_key_hex();
    add_overlay_package_routes(app, ReleaseCheckDefaults{"0.1.15", "linux", "x64"});
    server.reset();
    OverlayServerConfig c;
    c.port = 0;
    c.package_shell = local_overlay_package_shell_response;
    auto s = run_overlay_server(app, std::move(c));
    EXPECT_TRUE(s);
    server = std::move(*s);
    port = server->wait_listening().value_or(0);
  }
  ~PackageShellBrowserTest() override { build_settings() = BuildSettings{}; }

  testing::FakeCloud cloud;
};

TEST_F(PackageShellBrowserTest, ThePackageReceivesItsSessionOnceFromItsOwnReady) {
  const auto p = testing::make_test_package("neon", "1.0", {{"index.html", kPackagePage}}, "/dl/neon.zip");
  cloud.set("/dl/neon.zip", CloudReply{200, "OK", {}, p.zip});
  cloud.set("/api/overlay-packages/catalog",
            CloudReply{200, "OK", {}, json{{"catalogVersion", "c1"}, {"packages", {p.entry}}}.dump()});
  auto synced = run_overlay_package_sync(state->store, true, system_clock());
  ASSERT_TRUE(synced && synced->installed_count == 1u);

  const std::filesystem::path root = VELMO_SOURCE_DIR;
  const std::string shots = std::string(VELMO_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(shots);
  auto browser = testing::start_process(
      {"/bin/bash", (root / "tools/web_node.sh").string(), "tests/browser/live/package-shell.mjs",
       "http://127.0.0.1:" + std::to_string(port), "neon", shots + "/package-shell.png"},
      {{"HOME", dir.path.string()}});
  ASSERT_EQ(testing::wait_process(browser, 120s), 0) << browser.out << browser.err;
  const auto line = browser.out.substr(std::min(browser.out.size(), browser.out.find("{\"sessionRequestsWhileHeld\"")));
  const json seen = json::parse(line, nullptr, false);
  ASSERT_TRUE(seen.is_object()) << browser.out;
  EXPECT_EQ(seen["sessionRequestsWhileHeld"], 0) << seen.dump();
  EXPECT_EQ(seen["sessionRequests"], 1) << seen.dump();
  EXPECT_EQ(
      seen["received"],
      (json::array({json{
          {"type", "velmo:init"}, {"ok", true}, {"packageId", "neon"}, {"sessionId", "s1"}, {"mode", "overlay"}}})))
      << seen.dump();
}

}  // namespace
}  // namespace velmo
