/*
 * Keeps the program running when its windows are closed: close requests of the main and dock
 * windows become hiding, and main really closes only once the quitting flag is set. DesktopState
 * links the functions through that flag and through the time main was hidden, which is stored on
 * close and cleared on the next show. Tray clicks, the tray menu and a second launch all go
 * through show_window.
 */
#include "shell/windows.h"

#include "game_dock/dock_window.h"
#include "shell/dashboard_liveness.h"
#include "shell/desktop_state.h"
#include "store/platform_result.h"

namespace velmo {
namespace {

constexpr std::int64_t kReloadAfterHiddenMs = 60000;

bool is_quitting(platform::App& app) {
  auto state = app.state<DesktopState>();
  if (!state) return false;
  auto lock = state->quitting.lock_unless_broken();
  return lock && **lock;  // a broken lock reads as not quitting
}

}  // namespace

void on_window_event(platform::App& app, platform::WindowEvent& event) {
  if (event.kind != platform::WindowEventKind::CloseRequested) return;
  if (event.label == "main") {
    // Returning with close_prevented untouched lets the window close during a quit.
    if (is_quitting(app)) return;
    event.close_prevented = true;
    if (app.has_window(kDockWindowLabel)) (void)app.eval(kDockWindowLabel, kCloseDockScript);
    if (auto state = app.state<DesktopState>()) state->main_hidden_at_ms.store(now_ms(app.clock()));
    (void)app.hide("main");
  } else if (event.label == kDockWindowLabel) {
    event.close_prevented = true;
    (void)app.eval(kDockWindowLabel, kCloseDockScript);
    (void)app.hide(kDockWindowLabel);
  }
}

void show_window(platform::App& app, const std::string& label) {
  if (!app.has_window(label)) return;
  (void)app.show(label);
  (void)app.unminimize(label);
  (void)app.set_focus(label);
  if (label != "main") return;
  auto state = app.state<DesktopState>();
  if (!state) return;
  // Reading and clearing in one step means a second show without a new close finds 0 and doesn't
  // reload.
  const auto hidden_at = state->main_hidden_at_ms.exchange(0);
  // Hidden at 1000 and shown at 61000 gives 60000 and reloads; shown at 60999 it keeps its page.
  if (hidden_at > 0 && now_ms(app.clock()) - hidden_at >= kReloadAfterHiddenMs) (void)app.eval("main", kReloadScript);
}

void quit_app(platform::App& app) {
  // The flag is set before the exit is requested, or a close request of main during the exit would
  // be turned into hiding. A broken lock leaves it unset, but the exit is still requested.
  if (auto state = app.state<DesktopState>()) {
    if (auto lock = state->quitting.lock_unless_broken()) **lock = true;
  }
  app.exit(0);
}

void on_second_launch(platform::App& app, const std::vector<std::string>&, const std::string&) {
  show_window(app, "main");
}

DResult<void> install_tray(platform::App& app) {
  platform::TraySpec spec;
  // The ids are the strings on_tray_menu compares; the empty one matches neither branch.
  spec.menu = {{"show", "Show VELMO"}, {"", ""}, {"quit", "Quit"}};
  spec.tooltip = "VELMO Stream Overlay";
  spec.menu_on_left_click = false;
  spec.has_icon = true;  // the application's default window icon
  // Both callbacks hold app by reference, so app must outlive the tray icon.
  return from_platform(app.install_tray(
      std::move(spec), [&app](const std::string& id) { on_tray_menu(app, id); },
      [&app](const platform::TrayEvent& e) { on_tray_icon(app, e); }));
}

void on_tray_menu(platform::App& app, const std::string& id) {
  if (id == "show")
    show_window(app, "main");
  else if (id == "quit")
    quit_app(app);
}

void on_tray_icon(platform::App& app, const platform::TrayEvent& event) {
  // Acting on the release alone makes a press and its release show the window once.
  if (event.kind == platform::TrayEventKind::Click && event.button == platform::MouseButton::Left &&
      event.state == platform::ButtonState::Up)
    show_window(app, "main");
}

}  // namespace velmo
