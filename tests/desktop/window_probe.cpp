// The program with a probe that acts as a person and a page would in its
// real windows: once "main" has loaded its page, a page script calls
// commands through the bridge and reports back by an event; the probe sends
// an event to the page, opens the dock window from the page, closes it and
// opens it again (the new window's page reaches the bridge as the first
// did), pictures the main window and presses its close button. Every finding is one line
// "probe <what> <json>" on standard output; the window test reads them and
// ends the program with SIGTERM.
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/desktop/gtk_backend.h"
#include "tests/desktop/probe_support.h"

namespace {

using velmo::platform::App;
using velmo::platform::GtkBackend;
using namespace velmo::probe;

constexpr const char* kPageScript = R"JS((async () => {
  const bridge = window.__velmo;
  const out = { bridge: typeof bridge };
  try {
    out.status = await bridge.invoke("get_settings_status");
  } catch (error) {
    out.statusError = error;
  }
  try {
    out.refused = await bridge.invoke("drop_database", {});
  } catch (error) {
    out.refused = error;
  }
  await bridge.listen("probe:ping", (payload) => bridge.emit("probe:pong", payload));
  await bridge.emit("probe:report", out);
})();)JS";

void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  say("loaded", "velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");

  (void)app.eval("main", kPageScript);
  const auto report = await_event(app, "probe:report");
  if (!report) return say("failed", "the page script never reported");
  say("report", *report);

  (void)app.emit_all("probe:ping", Json{{"n", 1}});
  const auto pong = await_event(app, "probe:pong");
  if (!pong) return say("failed", "the page never answered the event");
  say("pong", *pong);

  (void)app.eval("main", "window.__velmo.invoke('open_dock_control');");
  if (!wait_for([&] { return app.window("dock-control") && app.window("dock-control")->visible; }))
    return say("failed", "the dock window never showed");
  const auto size = on_main(app, [&] { return backend.window_size("dock-control"); });
  say("dock", size ? Json{{"width", size->first}, {"height", size->second}} : Json());

  // The same label again after the window is gone: a new window whose page
  // has the bridge of its own.
  const auto dock_loads = [&] {
    std::size_t n = 0;
    for (const auto& r : app.journal().entries()) n += r.op == "loaded" && r.label == "dock-control" ? 1 : 0;
    return n;
  };
  if (!wait_for([&] { return dock_loads() > 0; })) return say("failed", "the dock window never loaded its page");
  (void)app.close("dock-control");
  if (!wait_for([&] { return !app.has_window("dock-control"); })) return say("failed", "the dock window never closed");
  const auto loads_before = dock_loads();
  (void)app.eval("main", "window.__velmo.invoke('open_dock_control');");
  if (!wait_for([&] { return dock_loads() > loads_before; }))
    return say("failed", "the dock window made again never loaded its page");
  (void)app.eval("dock-control", "window.__velmo.emit('probe:dock-again', { bridge: typeof window.__velmo });");
  const auto again = await_event(app, "probe:dock-again");
  if (!again) return say("failed", "the dock window made again never reached the bridge");
  say("dock-again", *again);

  if (const char* path = std::getenv("VELMO_PROBE_SCREENSHOT")) picture(app, backend, "main", path, "screenshot");

  app.post_main([&] { backend.press_close_button("main"); });
  if (!wait_for([&] { return app.window("main") && !app.window("main")->visible; }))
    return say("failed", "the close button did not hide main");
  say("closed", Json{{"exists", app.has_window("main")}, {"visible", app.window("main")->visible}});
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) { return run_probe(argc, argv, probe); }
