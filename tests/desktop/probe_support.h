#pragma once
// What the window probes share: findings printed as "probe <what> <json>"
// lines for the window tests to read, waiting for a condition, the events the
// pages emitted, running work on the main thread and pictures of a window.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/build_settings.h"
#include "platform/desktop/gtk_backend.h"
#include "shell/desktop_state.h"
#include "shell/setup.h"

namespace velmo::probe {

using Json = nlohmann::json;
using namespace std::chrono_literals;

inline constexpr auto kPatience = 90s;

inline void say(const std::string& what, const Json& detail) {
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

// The payload of the first event `name` a page emitted.
inline std::optional<Json> emitted(const platform::App& app, const std::string& name) {
  for (const auto& [event, payload] : app.journal().events())
    if (event == name) return payload;
  return std::nullopt;
}

// Waits for the event `name`; its payload, or nothing after kPatience.
inline std::optional<Json> await_event(const platform::App& app, const std::string& name) {
  if (!wait_for([&] { return emitted(app, name).has_value(); })) return std::nullopt;
  return emitted(app, name);
}

// The helpers every probe's page script builds on: waiting for a condition
// (checked every 50 ms, 45 s at most), the local API's JSON answers, and a
// step that reports its value, or its error, as the event "probe:<name>".
// A probe adds or replaces members with Object.assign(window.__probe, ...).
inline constexpr const char* kProbeHelpers = R"JS(window.__probe = {
  async until(test, ms = 45000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting for " + test);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  },
  async api(path, method = "GET", body) {
    const response = await fetch("http://127.0.0.1:18991" + path, {
      method, cache: "no-store",
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return response.json();
  },
  async step(name, body) {
    try {
      window.__velmo.emit("probe:" + name, await body());
    } catch (error) {
      window.__velmo.emit("probe:" + name, { error: String(error && error.message ? error.message : error) });
    }
  },
};)JS";

// Runs the shared helpers in the window's page, then the probe's own script
// (which adds to them), in that order.
inline void install_probe_helpers(platform::App& app, const std::string& label, const char* own = nullptr) {
  (void)app.eval(label, kProbeHelpers);
  if (own) (void)app.eval(label, own);
}

inline bool loaded(const platform::App& app, const std::string& label, const std::string& address) {
  for (const auto& r : app.journal().entries())
    if (r.op == "loaded" && r.label == label && r.detail == address) return true;
  return false;
}

// Runs `click`, a script that clicks one of the page's own links, in the
// window `label` and waits until the window shows `address`: a new page
// loads, or, once the application has taken over its links, the page moves
// there itself and nothing loads. The page is asked every half second where
// it is. A page the shell reloads at start-up can swallow the click, so it is
// repeated every 20 s until the window gets there. A script evaluated after
// this runs in the page that shows `address`.
inline bool arrived_by_link(platform::App& app, const std::string& label, const std::string& click,
                            const std::string& address) {
  const std::string ask =
      "if (location.href === " + Json(address).dump() + ") window.__velmo.emit(\"probe:arrived\", location.href);";
  auto now = std::chrono::steady_clock::now();
  auto next_ask = now;
  auto next_click = now;
  return wait_for([&] {
    if (loaded(app, label, address) || emitted(app, "probe:arrived")) return true;
    now = std::chrono::steady_clock::now();
    if (now >= next_click) {
      (void)app.eval(label, click);
      next_click = now + 20s;
    } else if (now >= next_ask) {
      (void)app.eval(label, ask);
      next_ask = now + 500ms;
    }
    return false;
  });
}

// Waits until the start-up is over for the main window: it is shown (the
// shell reloads a page that is slow to report ready until then) and its page
// has reported ready, so a script evaluated now runs in the page that stays.
inline bool main_window_settled(const platform::App& app) {
  return wait_for([&] { return app.window("main") && app.window("main")->visible; }) && wait_for([&] {
           const auto state = app.state<DesktopState>();
           return state && state->dashboard_ready.load();
         });
}

// Runs `f` on the main thread and waits for its result.
template <class F>
auto on_main(platform::App& app, F f) {
  std::promise<decltype(f())> done;
  auto result = done.get_future();
  app.post_main([&] { done.set_value(f()); });
  return result.get();
}

// Writes a picture of the window `label` to `path` and reports it as the
// finding `what`: the path, or {"error": text}.
inline void picture(platform::App& app, platform::GtkBackend& backend, const std::string& label,
                    const std::string& path, const std::string& what) {
  // Give the page a moment to paint what it just changed.
  std::this_thread::sleep_for(1500ms);
  std::promise<platform::Result<void>> shot;
  auto outcome = shot.get_future();
  app.post_main([&] { backend.snapshot_png(label, path, [&](auto r) { shot.set_value(std::move(r)); }); });
  const auto r = outcome.get();
  say(what, r ? Json(path) : Json{{"error", r.error()}});
}

// Reports the text on the desktop's clipboard as the finding `what`, read on the main thread.
inline void say_clipboard(platform::App& app, const std::string& what) {
  std::this_thread::sleep_for(300ms);
  const std::string text = on_main(app, [] {
    gchar* raw = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string copied = raw ? raw : "";
    g_free(raw);
    return copied;
  });
  say(what, text);
}

// The desktop backend, as the desktop program opens it.
inline std::shared_ptr<platform::WindowBackend> open_probe_backend(platform::App& app) {
  return platform::open_desktop_backend(app, {.developer_tools = kDevelopmentBuild});
}

// Runs the program and, once its windows exist, `probe(app, backend)` on a
// thread of its own; without a desktop backend it reports the failure.
template <class F>
int run_probe(int argc, char** argv, F probe) {
  return velmo::run(
      argc, argv,
      [probe](platform::App& app, std::shared_ptr<platform::WindowBackend> backend) {
        auto gtk = std::dynamic_pointer_cast<platform::GtkBackend>(backend);
        if (!gtk) {
          say("failed", "no desktop backend (no display?)");
          return;
        }
        std::thread([&app, gtk, probe] { probe(app, *gtk); }).detach();
      },
      open_probe_backend);
}

// Runs one step's script in the main window and reports its outcome; false
// when the step failed.
inline bool step(platform::App& app, const std::string& name, const char* script) {
  (void)app.eval("main", script);
  const auto outcome = await_event(app, "probe:" + name);
  if (!outcome) {
    say("failed", "the page never finished " + name);
    return false;
  }
  say(name, *outcome);
  return !(outcome->is_object() && outcome->contains("error"));
}

}  // namespace velmo::probe
