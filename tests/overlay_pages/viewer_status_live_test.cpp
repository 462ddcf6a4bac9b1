// The viewer status overlay end to end: the live room's viewer counts reach
// the card in Chromium through the push server's room-user frames, and each
// digit rolls from its old value to the new one.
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

using ViewerStatusLive = PageServerLive;

TEST_F(ViewerStatusLive, ViewerCountsFromThePushServerRollTheCardsDigits) {
  // The second counts wait until the page has shown the first ones.
  push.add(fk::PushScript{
      false,
      0,
      {},
      {fk::PushStep::await_frames(2), fk::PushStep::binary(fk::msg_frame({fk::room_user_seq(11111, 22222)})),
       fk::PushStep::await_signal("second counts"),
       fk::PushStep::binary(fk::msg_frame({fk::room_user_seq(12345, 30000)})), fk::PushStep::hold()}});

  auto browser = start_process(
      {"/bin/bash", (source_dir() / "tools/web_node.sh").string(), "tests/browser/live/viewer-status-live.mjs",
       origin(), "11111", "12345", screenshot_dir() + "/viewer-status-live"},
      {{"HOME", dir.path.string()}});
  ASSERT_TRUE(read_stdout_until(browser, "ready\n", 60s)) << browser.out << browser.err;

  ASSERT_TRUE(connect_tiktok(app, "@someone").has_value());
  ASSERT_TRUE(read_stdout_until(browser, "before\n", 60s)) << browser.out << browser.err;
  push.signal("second counts");

  ASSERT_EQ(wait_process(browser, 90s), 0) << browser.err;
  const auto shown = nlohmann::json::parse(browser.out.substr(browser.out.rfind("\n{") + 1), nullptr, false);
  ASSERT_TRUE(shown.is_object()) << browser.out;

  // Disconnected: OFF with 0 and 0.
  EXPECT_EQ(shown["off"]["live"], "false");
  EXPECT_EQ(shown["off"]["status"], "OFF");
  EXPECT_EQ(shown["off"]["values"], nlohmann::json::array({"0", "0"}));
  // Live: the viewers now and in total, grouped with dots.
  EXPECT_EQ(shown["before"]["status"], "REC");
  EXPECT_EQ(shown["before"]["texts"], nlohmann::json::array({"11.111", "22.222"}));
  EXPECT_EQ(shown["after"]["status"], "REC");
  EXPECT_EQ(shown["after"]["texts"], nlohmann::json::array({"12.345", "30.000"}));
  // 11.111 -> 12.345 moves four digits and 22.222 -> 30.000 all five: nine strips roll.
  EXPECT_EQ(shown["rolls"].size(), 9u) << shown["rolls"].dump();
  // The card is drawn on a transparent stage whatever it shows.
  EXPECT_GT(shown["offPixels"].get<int>(), 1500);
  EXPECT_GT(shown["beforePixels"].get<int>(), 1500);
  EXPECT_GT(shown["afterPixels"].get<int>(), 1500);
  EXPECT_LT(shown["afterPixels"].get<int>(), 540 * 200);
}

}  // namespace
}  // namespace velmo::testing
