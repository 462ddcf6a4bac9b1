/*
 * Brings up the program's lasting work in a fixed order and takes it down again. The server and
 * the watchdog thread land in one BackgroundServices record held by the App, which is where the
 * stop function finds them; the start-up sync is only posted to the App's runtime and leaves no
 * handle there. A server or thread that cannot start ends the process, while a failed sync step
 * costs one log line.
 */
#include "shell/background.h"

#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>
#include <type_traits>

#include <boost/asio/post.hpp>

#include "overlay_server/server.h"
#include "packages/package_shell_page.h"
#include "packages/package_sync.h"
#include "packages/release_check.h"
#include "packages/remote_config.h"
#include "platform/build_settings.h"
#include "shell/cloud_settings.h"
#include "shell/dashboard_liveness.h"
#include "shell/desktop_state.h"
#include "shell/local_api_wiring.h"
#include "store/desktop_error.h"
#include "store/store_state.h"

namespace velmo {
namespace {

// One line per step on the standard error: what the step answered or why it failed.
template <class T>
void log_startup_step(const char* step, const DResult<T>& result) {
  std::string line = std::string("Start-up sync: ") + step + ": ";
  if (!result) {
    line += "failed: " + result.error().display();
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    // A raw JSON answer is logged as a bare "ok", which keeps the whole document out of the line;
    // other answers are written out through to_json().
    line += "ok";
  } else {
    line += to_json(*result).dump();
  }
  std::cerr << line << std::endl;
}

}  // namespace

std::jthread start_owned_thread(std::function<void(std::stop_token)> body) {
  try {
    return std::jthread(std::move(body));
  } catch (const std::system_error& e) {
    std::cerr << "failed to spawn thread: " << e.what() << std::endl;
    // _Exit runs no destructors or exit handlers, so threads that already run are not waited for.
    std::_Exit(101);
  }
}

void run_startup_sync(platform::App& app) {
  auto store = app.state<StoreState>();
  if (!store) return;
  // A failed step is only logged and the next one still runs. The empty options mean that no
  // version, platform or architecture is given besides the defaults.
  log_startup_step("release check", check_app_update(*store, release_check_defaults(), std::nullopt, std::nullopt,
                                                     std::nullopt, app.clock()));
  log_startup_step("remote configuration",
                   sync_remote_config(*store, build_settings().remote_config_url, std::nullopt, app.clock()));
  log_startup_step("overlay packages", sync_overlay_packages(app, std::nullopt));
}

void start_desktop_background_services(platform::App& app, DesktopState& state) {
  // Every area's rows join the route table before the server starts.
  install_local_api_routes(app, state);
  auto services = app.state_or_default<BackgroundServices>();
  // The local overlay server starts its own thread and returns.
  auto server_config = overlay_server_config();
  server_config.package_shell = overlay_package_shell_route(app.state<StoreState>());
  auto server = run_overlay_server(app, std::move(server_config));
  if (!server) {
    std::cerr << server.error().display() << std::endl;
    std::_Exit(101);
  }
  services->server = std::move(*server);
  // The thread borrows app by reference, so the App must live until the join in
  // stop_desktop_background_services().
  services->dashboard_watchdog =
      start_owned_thread([&app](const std::stop_token& stop) { run_dashboard_watchdog(app, stop); });
  boost::asio::post(app.runtime(), [&app] { run_startup_sync(app); });
}

void stop_desktop_background_services(platform::App& app) {
  auto services = app.state<BackgroundServices>();
  if (!services) return;
  // The threads first, then the server they write their log lines beside.
  services->startup_wait.request_stop();
  // Both requests go out before the first join, so the two threads wind down at the same time.
  services->dashboard_watchdog.request_stop();
  // Joining a thread that was never started would throw; the check also lets a second call pass
  // over threads already joined.
  if (services->startup_wait.joinable()) services->startup_wait.join();
  if (services->dashboard_watchdog.joinable()) services->dashboard_watchdog.join();
  if (services->server) services->server->stop();
}

}  // namespace velmo
