// The chat overlay page end to end: the local server serves the embedded page
// to Chromium while the live road is fed by the live-service stand-ins, and
// the comments and gifts the push server sends appear on the overlay in order.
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

using ChatOverlayLive = PageServerLive;

TEST_F(ChatOverlayLive, CommentsAndGiftsFromThePushServerAppearInOrder) {
  const auto ana = fk::user(101, "ana", "Ana");
  const auto budi = fk::user(102, "budi", "Budi");
  const auto citra = fk::user(103, "citra", "Citra");
  push.add(fk::PushScript{
      false,
      0,
      {},
      {fk::PushStep::await_frames(2),
       fk::PushStep::binary(fk::msg_frame({
           fk::chat(ana, "halo kak"),
           fk::gift(budi, 5655, "Rose", 1, 1, 1, true, 9),
       })),
       fk::PushStep::sleep(300ms), fk::PushStep::binary(fk::msg_frame({fk::chat(citra, "semangat live nya")})),
       fk::PushStep::hold()}});

  auto browser = start_process(
      {"/bin/bash", (source_dir() / "tools/web_node.sh").string(), "tests/browser/live/chat-overlay-live.mjs", origin(),
       "3", screenshot_dir() + "/chat-overlay-live.png"},
      {{"HOME", dir.path.string()}});
  ASSERT_TRUE(read_stdout_until(browser, "ready\n", 60s)) << browser.out << browser.err;

  auto answer = connect_tiktok(app, "@someone");
  ASSERT_TRUE(answer.has_value());

  ASSERT_EQ(wait_process(browser, 90s), 0) << browser.err;
  const auto last_line = browser.out.substr(browser.out.rfind('[', browser.out.size()));
  const auto shown = nlohmann::json::parse(last_line, nullptr, false);
  ASSERT_TRUE(shown.is_array()) << browser.out;
  // The list draws the newest entry first.
  ASSERT_EQ(shown.size(), 3u) << shown.dump();
  EXPECT_NE(shown[0].get<std::string>().find("semangat live nya"), std::string::npos) << shown.dump();
  EXPECT_NE(shown[1].get<std::string>().find("Rose"), std::string::npos) << shown.dump();
  EXPECT_NE(shown[2].get<std::string>().find("halo kak"), std::string::npos) << shown.dump();
}

}  // namespace
}  // namespace velmo::testing
