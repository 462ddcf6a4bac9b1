// The dashboard in the program's real main window: the probe stores
// automation rules (viewer comments go to the YouTube queue, a Rose gift
// switches the OBS scene through an OBS stand-in), opens the dashboard from
// the shell's navigation as a person does, sends live events as the native
// events every window hears, and reports what the local server, the yt-dlp
// stand-in and the OBS stand-in saw. Findings are "probe <what> <json>"
// lines for the window test.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/desktop/gtk_backend.h"
#include "tests/desktop/probe_support.h"
#include "tests/fakes/obs/obs_server.h"

namespace {

using velmo::fakes::FakeObsServer;
using velmo::fakes::ObsRequest;
using velmo::platform::App;
using velmo::platform::GtkBackend;
using namespace velmo::probe;

constexpr const char* kObsPassword = "rahasia";
constexpr const char* kObsScene = "Live Scene";

// Stores the rules and opens the dashboard by its navigation entry, which
// loads the dashboard's page in the window. "__OBS_PORT__" is the stand-in's port.
constexpr const char* kOpenDashboard = R"JS((async () => {
  try {
    await window.__velmo.invoke("save_app_state", {
      sessionId: "ses_7c3e91a04bd25f68e1a9",
      stateValue: {
        automation: {
          masterEnabled: true,
          obsConnection: { host: "127.0.0.1", port: __OBS_PORT__, password: "rahasia" },
          rules: [{
            id: "song-requests", name: "Song requests", enabled: true,
            trigger: { type: "comment", keyword: "play", matchMode: "contains" },
            actions: [{ id: "queue", type: "youtube.queue", commandPrefix: "play" }],
          }, {
            id: "rose-scene", name: "Rose ganti scene", enabled: true,
            trigger: { type: "gift", giftName: "Rose", minCount: 1 },
            actions: [{ id: "scene", type: "obs.switchScene", sceneName: "Live Scene" }],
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
// dock audio lease's owner as a browser-type claimer sees it. The later steps
// use the shared probe helpers.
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

// The comment's song, found by the yt-dlp stand-in, is the queue's current track.
constexpr const char* kCommentQueued = R"JS(__probe.step("comment-queued", async () => {
  const state = await __probe.until(async () => {
    const s = await __probe.api("/api/youtube/queue");
    return s.current ? s : null;
  });
  return { title: state.current.title, requestedBy: state.current.requestedBy, playbackMode: state.playbackMode };
});)JS";

std::string read_file(const char* path) {
  if (path == nullptr) return {};
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t scene_switches(const std::vector<ObsRequest>& requests) {
  std::size_t n = 0;
  for (const auto& r : requests)
    if (r.type == "SetCurrentProgramScene") ++n;
  return n;
}

void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  FakeObsServer obs(kObsPassword, {kObsScene});
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  const std::string shots = std::getenv("VELMO_PROBE_SHOTS") ? std::getenv("VELMO_PROBE_SHOTS") : ".";

  std::string open = kOpenDashboard;
  const std::string placeholder = "__OBS_PORT__";
  open.replace(open.find(placeholder), placeholder.size(), std::to_string(obs.port()));
  if (!arrived_by_link(app, "main", open, "velmo://app/dashboard"))
    return say("failed", "main never showed velmo://app/dashboard");
  // The page that stays has its scripts running once its document is complete.
  std::this_thread::sleep_for(1s);
  install_probe_helpers(app, "main");
  (void)app.eval("main", kDashboardShown);
  const auto opened = await_event(app, "probe:dashboard");
  if (!opened) return say("failed", "the dashboard never reported");
  say("dashboard", *opened);
  if (opened->contains("error")) return;
  picture(app, backend, "main", shots + "/desktop-dashboard.png", "shot-dashboard");

  // A live comment as the native side sends it to every window.
  (void)app.emit_all(
      "velmo:tiktok-message",
      Json{{"seq", 1}, {"eventType", "message"}, {"username", "penonton"}, {"message", "play Lagu Satu"}});
  const char* log = std::getenv("FAKE_YTDLP_LOG");
  const bool searched = wait_for([&] { return read_file(log).find("ytsearch8:Lagu Satu") != std::string::npos; });
  say("ytdlp", Json{{"searched", searched}});
  if (!step(app, "comment-queued", kCommentQueued)) return;

  // A Rose gift: the rule switches the scene over the OBS stand-in. A join
  // and a second gift a moment later: the join runs nothing, the gift the
  // rule again over the same connection.
  (void)app.emit_all("velmo:tiktok-message", Json{{"seq", 2},
                                                  {"eventType", "gift"},
                                                  {"username", "penonton"},
                                                  {"actions", {{"giftName", "rose"}, {"giftCount", 1}}}});
  const bool switched = obs.wait_until([](const auto& r) { return scene_switches(r) >= 1; }, kPatience);
  if (switched) {
    // The rule's run ends once OBS has answered; a gift before that is dropped by design.
    std::this_thread::sleep_for(1s);
    (void)app.emit_all("velmo:tiktok-join", Json{{"username", "baru"}});
    (void)app.emit_all("velmo:tiktok-message",
                       Json{{"seq", 3}, {"eventType", "gift"}, {"username", "p"}, {"actions", {{"giftName", "Rose"}}}});
    (void)obs.wait_until([](const auto& r) { return scene_switches(r) >= 2; }, kPatience);
    // Anything else the join or the gifts would send has had its moment.
    std::this_thread::sleep_for(1s);
  }
  Json switches = Json::array();
  for (const auto& r : obs.requests())
    if (r.type == "SetCurrentProgramScene") switches.push_back({{"data", r.data}, {"connection", r.connection}});
  say("obs", Json{{"switches", switches},
                  {"requests", obs.requests().size()},
                  {"connections", obs.connections()},
                  {"identified", obs.identified()},
                  {"refused", obs.refused_identify()}});

  say("done", true);
}

}  // namespace

int main(int argc, char** argv) { return run_probe(argc, argv, probe); }
