#include "shell/server_log.h"

#include <fstream>

#include "shell/platform/paths.h"
#include "store/desktop_state.h"

namespace velmo {

// Until the local server's own log writer is part of the build, the shell
// writes the same line format to the same file itself.
void log_to_overlay_server(platform::App& app, std::string_view message) {
  std::filesystem::path dir;
  if (auto state = app.state<DesktopState>()) {
    dir = state->data_dir;
  } else if (auto exe = platform::executable_dir()) {
    dir = *exe;
  } else {
    return;
  }
  std::ofstream out(dir / "overlay-server.log", std::ios::app | std::ios::binary);
  if (!out) return;
  out << now_ms(app.clock()) << ' ' << message << '\n';
}

}  // namespace velmo
