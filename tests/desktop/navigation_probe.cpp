// The program with a probe that tries, from the page in the main window, to
// take the window elsewhere: to a page of the local server, to an outside
// address, and to show one of the program's own pages in a frame. Findings
// are lines "probe <what> <json>" on standard output, read by the window test.
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/build_settings.h"
#include "platform/desktop/gtk_backend.h"
#include "shell/setup.h"
#include "tests/desktop/probe_support.h"

namespace {

using velmo::platform::App;
using velmo::platform::GtkBackend;
using namespace velmo::probe;

// Where the main window is now, and whether a command still reaches the program.
void report_where(App& app, const std::string& what) {
  const std::string event = "probe:" + what;
  (void)app.eval("main", "window.__probeEvent = " + Json(event).dump() + ";");
  (void)app.eval("main", R"JS((async () => {
    const out = { href: location.href, bridge: typeof window.__velmo };
    const frame = document.getElementById("probe-frame");
    if (frame) {
      try {
        out.frame = frame.contentWindow.location.href;
        out.frameReachesBridge = typeof frame.contentWindow.parent.__velmo === "object" &&
                                 frame.contentWindow.document.body !== null &&
                                 frame.contentWindow.document.body.childElementCount > 0;
      } catch (error) {
        out.frame = "unreadable";
      }
    }
    try {
      out.status = typeof (await window.__velmo.invoke("get_settings_status"));
    } catch (error) {
      out.status = "refused";
    }
    await window.__velmo.emit(window.__probeEvent, out);
  })();)JS");
  const auto where = await_event(app, event);
  say(what, where ? *where : velmo::probe::Json("no answer"));
}

std::vector<std::string> journal_of(const App& app, const std::string& op) {
  std::vector<std::string> out;
  for (const auto& r : app.journal().entries())
    if (r.op == op) out.push_back(r.label + " " + r.detail);
  return out;
}

void probe(App& app) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  app.set_url_opener([](const std::string&) -> velmo::platform::Result<void> { return {}; });

  // A top-level move to a page of the local server (an overlay page).
  const std::string local = "http://127.0.0.1:" + std::to_string(velmo::build_settings().local_port) + "/overlay/chat";
  (void)app.eval("main", "location.href = " + Json(local).dump() + ";");
  std::this_thread::sleep_for(3s);
  report_where(app, "after-local");

  // A top-level move to an outside address: refused before any request.
  (void)app.eval("main", "location.href = 'https://velmo-probe.invalid/page';");
  std::this_thread::sleep_for(2s);
  report_where(app, "after-outside");

  // One of the program's own pages in a frame of the page.
  (void)app.eval("main", R"JS((() => {
    const frame = document.createElement("iframe");
    frame.id = "probe-frame";
    frame.src = "velmo://app/overlays.html";
    document.body.appendChild(frame);
  })();)JS");
  std::this_thread::sleep_for(3s);
  report_where(app, "after-frame");

  say("loaded", journal_of(app, "loaded"));
  say("opened", journal_of(app, "open_url"));
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) {
  return run_probe(argc, argv, [](App& app, GtkBackend&) { probe(app); });
}
