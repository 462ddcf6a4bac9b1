// The program with a probe that acts as a person and a page would in its
// real windows: once "main" has loaded its page, a page script calls
// commands through the bridge and reports back by an event; the probe sends
// an event to the page, opens the dock window from the page, pictures the
// main window and presses its close button. Every finding is one line
// "probe <what> <json>" on standard output; the window test reads them and
// ends the program with SIGTERM.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/desktop/gtk_backend.h"
#include "shell/setup.h"

namespace {

using velmo::platform::App;
using velmo::platform::GtkBackend;
using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr auto kPatience = 90s;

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

void say(const std::string& what, const Json& detail) {
  std::printf("probe %s %s\n", what.c_str(), detail.dump(-1, ' ', true, Json::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

// Waits until `ready()` holds; false after kPatience.
template <class F>
bool wait_for(F ready) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::optional<Json> emitted(App& app, const std::string& name) {
  for (const auto& [event, payload] : app.emitted())
    if (event == name) return payload;
  return std::nullopt;
}

bool loaded(App& app, const std::string& label, const std::string& address) {
  for (const auto& r : app.journal())
    if (r.op == "loaded" && r.label == label && r.detail == address) return true;
  return false;
}

// Runs `f` on the main thread and waits for its result.
template <class F>
auto on_main(App& app, F f) {
  std::promise<decltype(f())> done;
  auto result = done.get_future();
  app.post_main([&] { done.set_value(f()); });
  return result.get();
}

void probe(App& app, GtkBackend& backend) {
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  say("loaded", "velmo://app/tiktok.html");

  (void)app.eval("main", kPageScript);
  if (!wait_for([&] { return emitted(app, "probe:report").has_value(); }))
    return say("failed", "the page script never reported");
  say("report", *emitted(app, "probe:report"));

  (void)app.emit_all("probe:ping", Json{{"n", 1}});
  if (!wait_for([&] { return emitted(app, "probe:pong").has_value(); }))
    return say("failed", "the page never answered the event");
  say("pong", *emitted(app, "probe:pong"));

  (void)app.eval("main", "window.__velmo.invoke('open_dock_control');");
  if (!wait_for([&] { return app.window("dock-control") && app.window("dock-control")->visible; }))
    return say("failed", "the dock window never showed");
  const auto size = on_main(app, [&] { return backend.window_size("dock-control"); });
  say("dock", size ? Json{{"width", size->first}, {"height", size->second}} : Json());

  if (!wait_for([&] { return app.window("main") && app.window("main")->visible; }))
    return say("failed", "the main window never showed");
  if (const char* path = std::getenv("VELMO_PROBE_SCREENSHOT")) {
    // Give the page a moment to paint after it is shown.
    std::this_thread::sleep_for(1500ms);
    std::promise<velmo::platform::Result<void>> shot;
    auto outcome = shot.get_future();
    app.post_main([&] { backend.snapshot_png("main", path, [&](auto r) { shot.set_value(std::move(r)); }); });
    const auto r = outcome.get();
    say("screenshot", r ? Json(path) : Json{{"error", r.error()}});
  }

  app.post_main([&] { backend.press_close_button("main"); });
  if (!wait_for([&] { return app.window("main") && !app.window("main")->visible; }))
    return say("failed", "the close button did not hide main");
  say("closed", Json{{"exists", app.has_window("main")}, {"visible", app.window("main")->visible}});
  say("done", true);
  say("pid", static_cast<int>(::getpid()));
}

}  // namespace

int main(int argc, char** argv) {
  return velmo::run(argc, argv, [](App& app, std::shared_ptr<velmo::platform::WindowBackend> backend) {
    auto gtk = std::dynamic_pointer_cast<GtkBackend>(backend);
    if (!gtk) {
      say("failed", "no desktop backend (no display?)");
      return;
    }
    std::thread([&app, gtk] { probe(app, *gtk); }).detach();
  });
}
