// The media overlay dialog in the program's real main window: the probe opens
// the studio's media card from the dashboard, adds an item, chooses a local
// picture as a person does (the dialog copies it into the data folder with
// the upload command and applies the item at once), and reports what the
// document stores and what the local server serves for the item. Findings are
// "probe <what> <json>" lines for the window test.
#include <chrono>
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

constexpr const char* kOpenDashboard = R"JS((async () => {
  try {
    await window.__velmo.invoke("save_app_state", { sessionId: "ses_7c3e91a04bd25f68e1a9", stateValue: {} });
    document.querySelector('a[href="/dashboard"]').click();
    window.__velmo.emit("probe:open", { ok: true });
  } catch (error) {
    window.__velmo.emit("probe:open", { error: String(error && error.message ? error.message : error) });
  }
})();)JS";

// The card, the dialog, a new item and a chosen file; then the stored
// document and the server's answer for the item.
constexpr const char* kUpload = R"JS((async () => {
  const report = (what) => window.__velmo.emit("probe:upload", what);
  const until = async (test, what) => {
    const end = Date.now() + 45000;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting for " + what);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  };
  const button = (name) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === name);
  try {
    (await until(() => document.querySelector('[data-testid="feature-card-static-overlay"]'), "the media card")).click();
    await until(() => document.querySelector('[data-studio-dialog="static-overlay"]'), "the media dialog");
    (await until(() => button("Add Asset"), "Add Asset")).click();
    const input = await until(() => document.querySelector("#media-file"), "the file field");
    const bytes = Uint8Array.from(atob("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="), (c) => c.charCodeAt(0));
    const files = new DataTransfer();
    files.items.add(new File([bytes], "Logo Live.png", { type: "image/png" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    let stored;
    await until(() => {
      void window.__velmo.invoke("get_app_state", { sessionId: "ses_7c3e91a04bd25f68e1a9" }).then((d) => (stored = d));
      const items = stored && stored.staticOverlay && stored.staticOverlay.items;
      return items && items[0] && items[0].sourcePath;
    }, "the stored item");
    const item = stored.staticOverlay.items[0];
    const served = await fetch("http://127.0.0.1:" + PORT + "/api/static-overlay/asset/" + encodeURIComponent(item.id) + "?sid=ses_7c3e91a04bd25f68e1a9");
    const body = new Uint8Array(await served.arrayBuffer());
    report({ sourcePath: item.sourcePath, status: served.status, type: served.headers.get("content-type"),
             same: body.length === bytes.length && body.every((b, i) => b === bytes[i]), shown: document.querySelector('[data-testid="media-source-path"]').textContent });
  } catch (error) {
    report({ error: String(error && error.message ? error.message : error) });
  }
})();)JS";

void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  if (!arrived_by_link(app, "main", kOpenDashboard, "velmo://app/dashboard"))
    return say("failed", "main never showed velmo://app/dashboard");
  std::this_thread::sleep_for(1s);
  std::string upload = kUpload;
  const char* port = std::getenv("VELMO_LOCAL_PORT");
  upload.replace(upload.find("PORT"), 4, std::string("\"") + (port ? port : "18991") + "\"");
  if (!step(app, "upload", upload.c_str())) return;
  if (const char* shots = std::getenv("VELMO_PROBE_SHOTS"))
    picture(app, backend, "main", std::string(shots) + "/desktop-media-dialog.png", "shot-media");
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) { return run_probe(argc, argv, probe); }
