/*
 * Opens the dock control window, reusing the existing one or building it, and then runs the page's
 * open script in it. Both paths end with the same script, and a failed build also leaves its error
 * text in a log file. The window's size and title come from dock_window_spec.
 */
#include "game_dock/dock_window.h"

#include <system_error>
#include <utility>

#include "store/platform_result.h"
#include "store/whole_file.h"

namespace velmo {

platform::WindowSpec dock_window_spec() {
  platform::WindowSpec spec;
  spec.label = kDockWindowLabel;
  spec.url = "dock-dialog.html";
  spec.title = "VELMO Dock Control";
  spec.width = 660;
  spec.height = 760;
  spec.min_width = 520;
  spec.min_height = 620;
  return spec;
}

std::optional<std::filesystem::path> write_dock_error_log(const DockErrorLogFolders& folders, std::string_view text) {
  if (folders.executable_dir) {
    const auto beside = *folders.executable_dir / kDockErrorLogName;
    if (write_whole_file(beside, text, 0644)) return beside;
  }
  if (folders.data_dir) {
    const auto logs = *folders.data_dir / "logs";
    std::error_code ec;
    // A folder that already exists is no error here, and the error code overload reports failure
    // without throwing, so a failed log attempt cannot replace the window error being reported.
    std::filesystem::create_directories(logs, ec);
    const auto in_logs = logs / kDockErrorLogName;
    if (!ec && write_whole_file(in_logs, text, 0644)) return in_logs;
  }
  return std::nullopt;
}

DResult<void> open_dock_control(platform::App& app, const DockErrorLogFolders& log_folders) {
  if (app.has_window(kDockWindowLabel)) {
    // Each step only after the one before it succeeded.
    // A step's error text becomes the command's failure.
    if (auto r = from_platform(app.show(kDockWindowLabel)); !r) return r;
    if (auto r = from_platform(app.unminimize(kDockWindowLabel)); !r) return r;
    if (auto r = from_platform(app.set_focus(kDockWindowLabel)); !r) return r;
    return from_platform(app.eval(kDockWindowLabel, kOpenDockScript));
  }
  // Built to be opened: shown at once, unlike the hidden start of the
  // declared window.
  platform::WindowSpec spec = dock_window_spec();
  spec.visible = true;
  // The log is written before the error is moved into the result. Its own outcome is ignored, so
  // the caller gets the build error either way.
  if (auto built = app.create_window(spec); !built) {
    (void)write_dock_error_log(log_folders, built.error());
    return from_platform(std::move(built));
  }
  return from_platform(app.eval(kDockWindowLabel, kOpenDockScript));
}

}  // namespace velmo
