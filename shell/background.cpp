#include "shell/background.h"

#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>

#include <boost/asio/post.hpp>

#include "overlay_server/server.h"
#include "packages/package_routes.h"
#include "shell/dashboard_liveness.h"
#include "shell/settings_status_route.h"
#include "store/desktop_error.h"

namespace velmo {
namespace {

// The cloud steps of the start-up sync. The cloud subsystem is not part of
// this build yet: each step reports failure, which the task drops.
DResult<void> startup_check_app_update(platform::App&) { return fail("Command check_app_update is not available yet."); }
DResult<void> startup_sync_remote_config(platform::App&) { return fail("Command sync_remote_config is not available yet."); }
DResult<void> startup_sync_overlay_packages(platform::App&) {
  return fail("Command sync_overlay_packages is not available yet.");
}

}  // namespace

void spawn_detached(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& e) {
    std::cerr << "failed to spawn thread: " << e.what() << std::endl;
    std::_Exit(101);
  }
}

void run_startup_sync(platform::App& app) {
  (void)startup_check_app_update(app);
  (void)startup_sync_remote_config(app);
  (void)startup_sync_overlay_packages(app);
}

void start_desktop_background_services(platform::App& app) {
  // Rows whose operations live in the shell join the route table first.
  add_settings_status_route(app);
  add_overlay_package_routes(app);
  // The local overlay server starts its own thread and returns.
  if (auto r = start_overlay_http_server(app); !r) {
    std::cerr << r.error().display() << std::endl;
    std::_Exit(101);
  }
  spawn_detached([&app] { run_dashboard_watchdog(app); });
  boost::asio::post(app.runtime(), [&app] { run_startup_sync(app); });
}

}  // namespace velmo
