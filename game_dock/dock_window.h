#pragma once
// Opening the dock: the small window "dock-control" that shows the dock
// control center page. It normally exists, hidden, from start-up; opening
// shows it again and tells its page to open, and builds it when it is gone.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/app.h"
#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kDockWindowLabel = "dock-control";
inline constexpr const char* kOpenDockScript = "window.__velmoOpenDock && window.__velmoOpenDock();";
inline constexpr const char* kDockErrorLogName = "velmo-dock-error.log";

// The dock window as the shell declares it at start-up: "dock-control" with
// the dock control center page, titled "VELMO Dock Control", 660 by 760
// (at least 520 by 620), hidden and centred.
platform::WindowSpec dock_window_spec();

// Where a failed build of the dock window leaves its text: beside the
// executable, or when that cannot be written (a system install folder), in
// the data folder's "logs" folder.
struct DockErrorLogFolders {
  std::optional<std::filesystem::path> executable_dir;
  std::optional<std::filesystem::path> data_dir;
};

// Shows, un-minimises and focuses the dock window and runs the open script in
// it, stopping at the first step that fails; builds the window when it does
// not exist. Fails with the shell's error text.
DResult<void> open_dock_control(platform::App& app, const DockErrorLogFolders& log_folders);

// Writes `text` as the whole "velmo-dock-error.log" in the first folder that
// takes it; the file written, or nothing when neither could be written.
std::optional<std::filesystem::path> write_dock_error_log(const DockErrorLogFolders& folders, std::string_view text);

}  // namespace velmo
