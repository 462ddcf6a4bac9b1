/*
 * Keeps the local server's running flag and last error in the shared LocalServerState and joins
 * them with the build settings into the JSON that tells pages where the server is reached. The
 * setter and the reader take the same lock, so an answer pairs a flag and an error text that were
 * stored together. Log lines bypass that state; their folder is chosen anew for each call.
 */
#include "overlay_server/server_status.h"

#include "overlay_server/local_server_state.h"
#include "platform/build_settings.h"
#include "platform/paths.h"
#include "store/log_file.h"
#include "store/store_state.h"

namespace velmo {

void set_overlay_server_status(platform::App& app, bool running, std::string last_error) {
  const auto state = app.state<LocalServerState>();
  if (!state) return;
  if (auto lock = state->overlay_server.lock_unless_broken()) {
    (*lock)->running = running;
    (*lock)->last_error = std::move(last_error);
  }
}

nlohmann::json get_local_domain_status(platform::App& app) {
  bool running = false;
  std::string last_error;
  // Without registered state the answer stays at inactive with an empty error, whereas a broken
  // lock also reports inactive but carries an error text.
  if (const auto state = app.state<LocalServerState>()) {
    if (auto lock = state->overlay_server.lock_unless_broken()) {
      running = (*lock)->running;
      last_error = (*lock)->last_error;
    } else {
      last_error = kOverlayServerLockFailed;
    }
  }
  const auto& settings = build_settings();
  const std::string port = std::to_string(settings.local_port);
  return nlohmann::json{
      {"domain", settings.overlay_host_name},
      {"port", settings.local_port},
      {"active", running},
      {"origin", "http://" + settings.overlay_host_name + ":" + port},
      {"fallbackOrigin", "http://127.0.0.1:" + port},
      {"lastError", last_error},
  };
}

void write_overlay_server_log(platform::App& app, std::string_view message) { append_overlay_server_log(app, message); }

bool append_overlay_server_log(platform::App& app, std::string_view message) {
  std::filesystem::path file;
  if (const auto store = app.state<StoreState>()) {
    file = store->data_dir / kLogFileName;
  } else if (const auto dir = platform::executable_dir()) {
    file = *dir / kLogFileName;
  } else {
    // With neither folder known there is no path to write to, and this result is the only trace of
    // the lost line.
    return false;
  }
  return append_log_line(file, now_ms(app.clock()), message);
}

}  // namespace velmo
