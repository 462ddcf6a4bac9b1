// The dashboard in the program's real main window: the probe stores an
// automation rule that hands viewer comments to the YouTube queue, opens the
// dashboard from the shell's navigation as a person does, sends a live
// comment as the native event every window hears, and reports what the
// local server and the yt-dlp stand-in saw. Findings are "probe <what>
// <json>" lines for the window test.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/desktop/gtk_backend.h"
#include "tests/desktop/probe_support.h"

namespace {

using velmo::platform::App;
using velmo::platform::GtkBackend;
using namespace velmo::probe;

// Stores the rule and opens the dashboard by its navigation entry, which
// loads the dashboard's page in the window.
constexpr const char* kOpenDashboard = R"JS((async () => {
  try {
    await window.__velmo.invoke("save_app_state", {
      sessionId: "ses_7c3e91a04bd25f68e1a9",
      stateValue: {
        automation: {
          masterEnabled: true,
          rules: [{
            id: "song-requests", name: "Song requests", enabled: true,
            trigger: { type: "comment", keyword: "play", matchMode: "contains" },
            actions: [{ id: "queue", type: "youtube.queue", commandPrefix: "play" }],
          }],
        },
      },
    });
    document.querySelector('a[href="/dashboard"]').click();
  } catch (error) {
    window.__velmo.emit("probe:dashboard", { error: String(error && error.message ? error.message : error) });
  }
})();)JS";

// Reports once the dashboard (and its automation runner) is mounted, with the
// dock audio lease's owner as a browser-type claimer sees it.
constexpr const char* kDashboardShown = R"JS((async () => {
  const report = (what) => window.__velmo.emit("probe:dashboard", what);
  try {
    const end = Date.now() + 45000;
    while (!document.querySelector('[data-testid="studio-slot"]')) {
      if (Date.now() > end) throw new Error("the dashboard never showed its studio slot");
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    // The main window's sound player claims the lease every 2 s.
    await new Promise((resolve) => setTimeout(resolve, 2500));
    const lease = await (await fetch("http://127.0.0.1:18991/api/dock/audio-lease", {
      method: "POST", headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ clientId: "window-probe", clientType: "url" }),
    })).json();
    report({ path: location.pathname, leaseOwnerType: lease.ownerClientType });
  } catch (error) {
    report({ error: String(error && error.message ? error.message : error) });
  }
})();)JS";

std::string read_file(const char* path) {
  if (path == nullptr) return {};
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");

  (void)app.eval("main", kOpenDashboard);
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/dashboard"); }))
    return say("failed", "main never loaded velmo://app/dashboard");
  // The page that stays has its scripts running once its document is complete.
  std::this_thread::sleep_for(1s);
  (void)app.eval("main", kDashboardShown);
  const auto opened = await_event(app, "probe:dashboard");
  if (!opened) return say("failed", "the dashboard never reported");
  say("dashboard", *opened);
  if (opened->contains("error")) return;
  if (const char* shots = std::getenv("VELMO_PROBE_SHOTS"))
    picture(app, backend, "main", std::string(shots) + "/desktop-dashboard.png", "shot-dashboard");

  // A live comment as the native side sends it to every window.
  (void)app.emit_all(
      "velmo:tiktok-message",
      Json{{"seq", 1}, {"eventType", "message"}, {"username", "penonton"}, {"message", "play Lagu Satu"}});
  const char* log = std::getenv("FAKE_YTDLP_LOG");
  const bool searched = wait_for([&] { return read_file(log).find("ytsearch8:Lagu Satu") != std::string::npos; });
  say("ytdlp", Json{{"searched", searched}});
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) { return run_probe(argc, argv, probe); }
