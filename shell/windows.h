#pragma once
// The program lives in the background: closing "main" or "dock-control"
// hides it, the tray brings the dashboard back or quits, and a second launch
// shows "main".
#include <string>
#include <vector>

#include "platform/app.h"
#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kCloseDockScript = "window.__velmoCloseDock && window.__velmoCloseDock();";

// Called by the shell for every event of every window; acts on close
// requests of "main" and "dock-control" only.
void on_window_event(platform::App& app, platform::WindowEvent& event);

// Shows, un-minimises and focuses the window; "main" hidden by its close
// button for 60000 ms or more also reloads its page.
void show_window(platform::App& app, const std::string& label);

// Sets the quitting flag and asks the shell to exit with code 0.
void quit_app(platform::App& app);

// A second launch of the program: shows "main" (arguments and folder unused).
void on_second_launch(platform::App& app, const std::vector<std::string>& args, const std::string& cwd);

// The tray icon with "Show VELMO" and "Quit"; a left click shows "main".
DResult<void> install_tray(platform::App& app);
void on_tray_menu(platform::App& app, const std::string& id);
void on_tray_icon(platform::App& app, const platform::TrayEvent& event);

}  // namespace velmo
