#pragma once
// The local server on a free port, serving the embedded pages, with the live
// road sent to the live-service stand-ins: the web front finds a live room for
// every user name it is asked about and records the addresses it was asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "live/live_session_task.h"
#include "live/tiktok_connection.h"
#include "overlay_server/api_table.h"
#include "overlay_server/server.h"
#include "tests/fakes/live/push_frames.h"
#include "tests/live/live_fixture.h"
#include "tests/live_client/live_fixture.h"
#include "tools/embed_pages/embedded_pages.h"

namespace velmo::testing {

class PageServerLive : public LiveFixture {
 protected:
  void SetUp() override {
    if (!find_embedded_page(embedded_pages(), "overlay/chat.html")) GTEST_SKIP() << "the pages are not built";
    web.set_handler([this](const fakes::WebRequest& r) {
      if (r.target.starts_with("/api-live/user/room")) {
        std::lock_guard lock(room_lookups_mutex);
        room_lookups.push_back(r.target);
        return fakes::WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})"};
      }
      return fakes::WebResponse{200, {{"Set-Cookie", "ttwid=cookie; Path=/"}}, ""};
    });
    app.manage(std::make_shared<LiveServiceOverride>(LiveServiceOverride{settings}));
    install_local_server_routes(app, app.state<StoreState>(), app.state<LiveState>(), app.state<GameDockState>());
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

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
  static std::filesystem::path source_dir() { return VELMO_SOURCE_DIR; }
  // The build's screenshot folder, made when missing.
  static std::string screenshot_dir() {
    const std::string shots = std::string(VELMO_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    return shots;
  }
  std::vector<std::string> room_lookups_seen() {
    std::lock_guard lock(room_lookups_mutex);
    return room_lookups;
  }

  fakes::FakeWebFront web{live_test::test_ca()};
  fakes::FakePushServer push{live_test::test_ca()};
  harbex_live::LiveServiceSettings settings = live_test::settings_for(web.port(), push.port());
  std::unique_ptr<OverlayServerHandle> server;
  std::uint16_t port = 0;

 private:
  std::mutex room_lookups_mutex;
  std::vector<std::string> room_lookups;
};

}  // namespace velmo::testing
