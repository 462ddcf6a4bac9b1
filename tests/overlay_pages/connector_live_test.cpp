// The connector page end to end in a plain Chromium tab: the local server
// serves the embedded page while the live road goes to the live-service
// stand-ins; the page stores the cleaned user name, Start Engine connects and
// the polled status shows it, Stop Engine disconnects.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/overlay_pages/page_server_fixture.h"
#include "tests/support/child_process.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;
namespace fk = velmo::fakes;

using ConnectorLive = PageServerLive;

TEST_F(ConnectorLive, StartAndStopEngineFromThePage) {
  push.set_fallback(fk::PushScript{false, 0, {}, {fk::PushStep::hold()}});

  auto browser = start_process({"/bin/bash", (source_dir() / "tools/web_node.sh").string(),
                                "tests/browser/live/connector-live.mjs", origin(), screenshot_dir()},
                               {{"HOME", dir.path.string()}});
  ASSERT_EQ(wait_process(browser, 120s), 0) << browser.err;
  const auto report = nlohmann::json::parse(browser.out.substr(browser.out.rfind('{')), nullptr, false);
  ASSERT_TRUE(report.is_object()) << browser.out << browser.err;
  ASSERT_FALSE(report.contains("error")) << report.dump();

  // "@@name" is stored, shown and looked up as "name".
  EXPECT_EQ(report["storedUsername"], "name");
  EXPECT_EQ(report["input"], "name");
  const auto lookups = room_lookups_seen();
  ASSERT_FALSE(lookups.empty());
  EXPECT_NE(lookups.front().find("&uniqueId=name&"), std::string::npos) << lookups.front();

  EXPECT_EQ(report["statusLines"],
            (nlohmann::json{"Status Koneksi : Terhubung ke TikTok", "Status Koneksi : Belum terhubung"}));
  EXPECT_EQ(status()["status"], "disconnected");
}

}  // namespace
}  // namespace velmo::testing
