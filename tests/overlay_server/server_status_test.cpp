// The server status, the domain status command and the server log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "overlay_server/server_status.h"
#include "platform/build_settings.h"
#include "shell/desktop_state.h"
#include "tests/support/test_desktop_state.h"

namespace velmo {
namespace {

// Checks how the overlay server's status is kept in the shared desktop state, turned into JSON and
// logged to a file. The fixture registers a state that lives in a temporary folder with an app on
// a manual clock, and the tests then work through functions that take just the app. The clock is
// declared before the app and the folder before the state, because the constructor hands each of
// them on.
class ServerStatus : public ::testing::Test {
 protected:
  ServerStatus() : app(clock, 1), state(testing::make_test_state(dir.path)) { register_desktop_state(app, state); }
  std::string log_text() const {
    std::ifstream f(dir.path / "overlay-server.log");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  ManualClock clock{1'700'000'000'123};
  testing::TempDir dir;
  platform::App app;
  std::shared_ptr<DesktopState> state;
};

TEST_F(ServerStatus, DomainStatusIsTheSortedObject) {
  const std::string host = build_settings().overlay_host_name;
  ASSERT_FALSE(host.empty());
  // The whole text is compared, so key order counts: active, domain, fallbackOrigin, lastError,
  // origin, port. No server has run yet, but port and origins are already filled in.
  EXPECT_EQ(get_local_domain_status(app).dump(), R"({"active":false,"domain":")" + host +
                                                     R"(","fallbackOrigin":"http://127.0.0.1:18991","lastError":"",)" +
                                                     R"("origin":"http://)" + host + R"(:18991","port":18991})");
  set_overlay_server_status(app, false, "Address already in use");
  EXPECT_EQ(get_local_domain_status(app)["lastError"], "Address already in use");
  set_overlay_server_status(app, true, "");
  EXPECT_EQ(get_local_domain_status(app)["active"], true);
  EXPECT_EQ(get_local_domain_status(app)["lastError"], "");
}

TEST_F(ServerStatus, BrokenLockShowsItsTextAndChangesNothing) {
  // Marked broken before the update, so the attempt to set active to true has to be dropped and
  // the reader has to report the lock text instead.
  state->server.overlay_server.mark_broken();
  set_overlay_server_status(app, true, "");
  const auto s = get_local_domain_status(app);
  EXPECT_EQ(s["active"], false);
  EXPECT_EQ(s["lastError"], "Overlay server state lock failed.");
}

TEST_F(ServerStatus, LogAppendsOneTimedLinePerMessageAndComesBack) {
  write_overlay_server_log(app, "starting overlay server");
  // Moves the time from 1700000000123 to 1700000000128, which shows that the stamp is read for
  // each message.
  clock.advance(std::chrono::milliseconds(5));
  write_overlay_server_log(app, "dashboard heartbeat stale; reloading dashboard webview");
  EXPECT_EQ(log_text(),
            "1700000000123 starting overlay server\n"
            "1700000000128 dashboard heartbeat stale; reloading dashboard webview\n");
  // With the file removed between two writes, the next write has to create it again; a handle kept
  // open would go on writing to the deleted file.
  std::filesystem::remove(dir.path / "overlay-server.log");
  write_overlay_server_log(app, "again");
  EXPECT_EQ(log_text(), "1700000000128 again\n");
  // A folder that is gone makes the line vanish, never the caller.
  std::filesystem::remove_all(dir.path);
  write_overlay_server_log(app, "lost");
}

}  // namespace
}  // namespace velmo
