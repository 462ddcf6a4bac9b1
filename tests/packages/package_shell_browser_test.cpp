// The shell page in headless Chromium: a package whose script posts
// "velmo:ready" receives "velmo:init" with its session payload once, and a
// "velmo:ready" posted by any other window starts nothing. From its sandboxed
// frame a package reads its own files and the live joins, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "packages/package_shell_page.h"
#include "tests/packages/cloud_fixture.h"
#include "tests/support/child_process.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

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

// A package that reads a data file of its own, tries to read the state and
// to clear the feed, and shows the live joins it polls.
constexpr const char* kJoinsPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;background:transparent;color:#f8fafc;font:600 26px sans-serif}
#card{margin:24px;padding:18px 28px;border-radius:16px;background:#334155;box-shadow:0 8px 24px rgba(0,0,0,.4)}
li{list-style:none;margin-top:6px}
</style></head><body><div id="card"><div id="title">waiting</div><ul id="joins"></ul></div><script>
window.report = { data: null, state: null, write: null, joins: [] };
const attempt = async (call) => { try { return (await call()).status; } catch (error) { return "blocked"; } };
(async () => {
  try {
    const r = await fetch("data.json", { cache: "no-store" });
    window.report.data = r.ok ? await r.json() : r.status;
  } catch (error) {
    window.report.data = "failed: " + error;
  }
  const data = window.report.data || {};
  document.getElementById("card").style.background = data.colour || "#334155";
  document.getElementById("title").textContent = data.title || "no data file";
  window.report.state = await attempt(() => fetch("/api/state?sid=s1"));
  window.report.write = await attempt(() => fetch("/api/tiktok/clear", { method: "POST" }));
  let since = 0;
  setInterval(async () => {
    try {
      const body = await (await fetch("/api/tiktok/joins?since=" + since, { cache: "no-store" })).json();
      for (const join of body.joins) {
        window.report.joins.push(join.displayName);
        const li = document.createElement("li");
        li.textContent = join.displayName + " joined (#" + join.seq + ")";
        document.getElementById("joins").appendChild(li);
      }
      since = body.latestSeq;
    } catch (error) {
      window.report.joinsError = String(error);
    }
  }, 250);
})();
</script></body></html>
)HTML";

class PackageShellBrowserTest : public CloudStandInTest {
 protected:
  PackageShellBrowserTest() {
    OverlayServerConfig c;
    c.package_shell = overlay_package_shell_route(app.state<StoreState>());
    start_server(std::move(c));
  }

  // Runs a browser script of web/tests/browser/live on the package `id`; the
  // JSON line it printed that begins with `head`, or null.
  json run_browser(const std::string& script, const std::string& id, const std::string& shot, const std::string& head) {
    const std::filesystem::path root = VELMO_SOURCE_DIR;
    const std::string shots = std::string(VELMO_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    auto browser =
        testing::start_process({"/bin/bash", (root / "tools/web_node.sh").string(), "tests/browser/live/" + script,
                                "http://127.0.0.1:" + std::to_string(port), id, shots + "/" + shot},
                               {{"HOME", dir.path.string()}});
    EXPECT_EQ(testing::wait_process(browser, 120s), 0) << browser.out << browser.err;
    const auto line = browser.out.substr(std::min(browser.out.size(), browser.out.find(head)));
    const json seen = json::parse(line, nullptr, false);
    EXPECT_TRUE(seen.is_object()) << browser.out << browser.err;
    return seen.is_object() ? seen : json();
  }
};

TEST_F(PackageShellBrowserTest, ThePackageReceivesItsSessionOnceFromItsOwnReady) {
  install_listed({testing::make_test_package("neon", "1.0", {{"index.html", kPackagePage}}, "/dl/neon.zip")});
  const json seen = run_browser("package-shell.mjs", "neon", "package-shell.png", "{\"sessionRequestsWhileHeld\"");
  ASSERT_TRUE(seen.is_object());
  EXPECT_EQ(seen["sessionRequestsWhileHeld"], 0) << seen.dump();
  EXPECT_EQ(seen["sessionRequests"], 1) << seen.dump();
  EXPECT_EQ(
      seen["received"],
      (json::array({json{
          {"type", "velmo:init"}, {"ok", true}, {"packageId", "neon"}, {"sessionId", "s1"}, {"mode", "overlay"}}})))
      << seen.dump();
}

TEST_F(PackageShellBrowserTest, AFramedPackageReadsItsOwnFilesAndTheJoinsOnly) {
  install_listed({testing::make_test_package(
      "glow", "2.0", {{"index.html", kJoinsPage}, {"data.json", R"({"colour":"#7c3aed","title":"Glow package data"})"}},
      "/dl/glow.zip")});
  const json seen = run_browser("package-joins.mjs", "glow", "package-joins.png", "{\"report\"");
  ASSERT_TRUE(seen.is_object());
  const json& report = seen["report"];
  EXPECT_EQ(report["data"], (json{{"colour", "#7c3aed"}, {"title", "Glow package data"}})) << seen.dump();
  EXPECT_EQ(report["joins"], (json::array({"VELMO Test", "VELMO Test"}))) << seen.dump();
  // The frame cannot read the state or write: the server refuses both.
  EXPECT_EQ(report["state"], "blocked") << seen.dump();
  EXPECT_EQ(report["write"], "blocked") << seen.dump();
  const json& statuses = seen["statuses"];
  EXPECT_EQ(statuses["GET /api/overlay-packages/assets/glow/2.0/data.json"], 200) << seen.dump();
  EXPECT_EQ(statuses["GET /api/tiktok/joins"], 200) << seen.dump();
  // Refused (403 without an allowed origin, see the serving test), so the
  // page sees failed requests.
  EXPECT_EQ(statuses["GET /api/state"], "net::ERR_FAILED") << seen.dump();
  EXPECT_EQ(statuses["POST /api/tiktok/clear"], "net::ERR_FAILED") << seen.dump();
}

}  // namespace
}  // namespace velmo
