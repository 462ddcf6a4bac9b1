#include "overlay_server/server_status.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/build_settings.h"
#include "platform/paths.h"
#include "overlay_server/local_server_state.h"
#include "store/store_state.h"

namespace velmo {

void set_overlay_server_status(platform::App& app, bool running, std::string last_error) {
  const auto state = app.state<LocalServerState>();
  if (!state) return;
  if (auto lock = state->overlay_server.try_lock()) {
    (*lock)->running = running;
    (*lock)->last_error = std::move(last_error);
  }
}

nlohmann::json get_local_domain_status(platform::App& app) {
  bool running = false;
  std::string last_error;
  if (const auto state = app.state<LocalServerState>()) {
    if (auto lock = state->overlay_server.try_lock()) {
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

void write_overlay_server_log(platform::App& app, std::string_view message) {
  append_overlay_server_log(app, message);
}

bool append_overlay_server_log(platform::App& app, std::string_view message) {
  std::filesystem::path file;
  if (const auto store = app.state<StoreState>()) {
    file = store->data_dir / "overlay-server.log";
  } else if (const auto dir = platform::executable_dir()) {
    file = *dir / "overlay-server.log";
  } else {
    return false;
  }
  std::string line = std::to_string(now_ms(app.clock()));
  line += ' ';
  line += message;
  line += '\n';
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == line.size();
}

}  // namespace velmo
