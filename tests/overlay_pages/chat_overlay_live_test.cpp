// The chat overlay page end to end: the local server serves the embedded page
// to Chromium while the live road is fed by the live-service stand-ins, and
// the comments and gifts the push server sends appear on the overlay in order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "live/live_session_task.h"
#include "live/tiktok_connection.h"
#include "overlay_server/server.h"
#include "tests/fakes/live/push_frames.h"
#include "tests/live/live_fixture.h"
#include "tests/live_client/live_fixture.h"
#include "tests/support/child_process.h"
#include "tools/embed_pages/embedded_pages.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;
namespace fk = velmo::fakes;

class ChatOverlayLive : public LiveFixture {
 protected:
  void SetUp() override {
    if (!find_embedded_page(embedded_pages(), "overlay/chat.html")) GTEST_SKIP() << "the pages are not built";
    web.set_handler([](const fk::WebRequest& r) {
      if (r.target.starts_with("/api-live/user/room"))
        return fk::WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})"};
      return fk::WebResponse{200, {{"Set-Cookie", "ttwid=cookie; Path=/"}}, ""};
    });
    app.manage(std::make_shared<LiveServiceOverride>(LiveServiceOverride{settings}));
    OverlayServerConfig config;
    config.port = 0;
    auto started = run_overlay_server(app, std::move(config));
    ASSERT_TRUE(started);
    server = std::move(*started);
    port = server->wait_listening().value_or(0);
    ASSERT_NE(port, 0);
  }
  void TearDown() override {
    (void)disconnect_tiktok(app);
    server.reset();
  }

  fk::FakeWebFront web{live_test::test_ca()};
  fk::FakePushServer push{live_test::test_ca()};
  harbex_live::LiveServiceSettings settings = live_test::settings_for(web.port(), push.port());
  std::unique_ptr<OverlayServerHandle> server;
  std::uint16_t port = 0;
};

TEST_F(ChatOverlayLive, CommentsAndGiftsFromThePushServerAppearInOrder) {
  const auto ana = fk::user(101, "ana", "Ana");
  const auto budi = fk::user(102, "budi", "Budi");
  const auto citra = fk::user(103, "citra", "Citra");
  push.add(fk::PushScript{false, 0, {},
                          {fk::PushStep::await_frames(2),
                           fk::PushStep::binary(fk::msg_frame({
                               fk::chat(ana, "halo kak"),
                               fk::gift(budi, 5655, "Rose", 1, 1, 1, true, 9),
                           })),
                           fk::PushStep::sleep(300ms),
                           fk::PushStep::binary(fk::msg_frame({fk::chat(citra, "semangat live nya")})),
                           fk::PushStep::hold()}});

  const std::filesystem::path root = VELMO_SOURCE_DIR;
  const std::string shots = std::string(VELMO_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(shots);
  auto browser = start_process({"/bin/bash", (root / "tools/web_node.sh").string(), "tests/browser/live/chat-overlay-live.mjs",
                                "http://127.0.0.1:" + std::to_string(port), "3", shots + "/chat-overlay-live.png"},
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
