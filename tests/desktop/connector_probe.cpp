// The program with a probe that uses the connector page in the real main
// window as a person would, while the live road goes to the live-service
// stand-ins: it types "@@name", presses Start Engine, waits until the polled
// status line says connected, presses Stop Engine and waits until it says
// disconnected, picturing each state. Every finding is one line
// "probe <what> <json>" on standard output; the window test reads them and
// ends the program with SIGTERM.
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "live/live_session_task.h"
#include "platform/desktop/gtk_backend.h"
#include "shell/setup.h"
#include "tests/desktop/probe_support.h"
#include "tests/live_client/live_fixture.h"

namespace {

using velmo::platform::App;
using velmo::platform::GtkBackend;
using namespace velmo::probe;
namespace fk = velmo::fakes;

// Page helpers put in place once: waiting for an element or a text, typing
// into a React-controlled input and the status line as a person reads it.
constexpr const char* kHelpers = R"JS(Object.assign(window.__probe, {
  statusLine() {
    const line = document.querySelector('[data-testid="status-line"]');
    return line ? line.textContent.replace(/\s+/g, " ").trim() : "";
  },
  async step(name, body) {
    try {
      window.__velmo.emit("probe:" + name, await body());
    } catch (error) {
      const seen = { error: String(error && error.message ? error.message : error), statusLine: this.statusLine() };
      try {
        seen.status = await window.__velmo.invoke("get_tiktok_status");
      } catch (statusError) {
        seen.status = String(statusError);
      }
      window.__velmo.emit("probe:" + name, seen);
    }
  },
});)JS";

constexpr const char* kType = R"JS(__probe.step("typed", async () => {
  const input = await __probe.until(() => document.querySelector("#tiktok-username"));
  await __probe.until(() => window.fetch.toString().indexOf("[native code]") < 0);
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  setValue.call(input, "@@name");
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return input.value;
});)JS";

constexpr const char* kStart = R"JS(__probe.step("connected", async () => {
  document.querySelector('[data-testid="start-engine"]').click();
  await __probe.until(() => __probe.statusLine().includes("Terhubung ke TikTok"));
  const sid = document.querySelector('[data-testid="session-id"]').textContent.trim();
  const stored = await (await fetch("/api/state?sid=" + encodeURIComponent(sid))).json();
  return {
    statusLine: __probe.statusLine(),
    input: document.querySelector("#tiktok-username").value,
    storedUsername: stored && stored.tiktok ? stored.tiktok.username : null,
  };
});)JS";

constexpr const char* kStop = R"JS(__probe.step("disconnected", async () => {
  document.querySelector('[data-testid="stop-engine"]').click();
  await __probe.until(() => __probe.statusLine().includes("Belum terhubung"));
  return { statusLine: __probe.statusLine(), status: await window.__velmo.invoke("get_tiktok_status") };
});)JS";

void probe(App& app, GtkBackend& backend, const fk::FakeWebFront& web) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  const std::string shots = std::getenv("VELMO_PROBE_SHOTS") ? std::getenv("VELMO_PROBE_SHOTS") : ".";

  install_probe_helpers(app, "main", kHelpers);
  if (!step(app, "typed", kType)) return;
  picture(app, backend, "main", shots + "/desktop-connector-name-typed.png", "shot-typed");
  if (!step(app, "connected", kStart)) return;
  picture(app, backend, "main", shots + "/desktop-connector-connected.png", "shot-connected");
  if (!step(app, "disconnected", kStop)) return;
  picture(app, backend, "main", shots + "/desktop-connector-disconnected.png", "shot-disconnected");

  Json lookups = Json::array();
  for (const auto& r : web.requests())
    if (r.target.starts_with("/api-live/user/room")) lookups.push_back(r.target);
  say("lookups", lookups);
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) {
  // The live service's stand-ins: the web front finds a live room for every
  // user name, the push server holds the connection open.
  fk::FakeWebFront web{velmo::live_test::test_ca()};
  fk::FakePushServer push{velmo::live_test::test_ca()};
  web.set_handler([](const fk::WebRequest& r) {
    if (r.target.starts_with("/api-live/user/room"))
      return fk::WebResponse{200, {}, R"({"statusCode":0,"data":{"user":{"roomId":"7301","status":2}}})"};
    return fk::WebResponse{200, {{"Set-Cookie", "ttwid=cookie; Path=/"}}, ""};
  });
  push.set_fallback(fk::PushScript{false, 0, {}, {fk::PushStep::hold()}});
  const auto service = velmo::live_test::settings_for(web.port(), push.port());

  return velmo::run(
      argc, argv,
      [&](App& app, std::shared_ptr<velmo::platform::WindowBackend> backend) {
        auto gtk = std::dynamic_pointer_cast<GtkBackend>(backend);
        if (!gtk) {
          say("failed", "no desktop backend (no display?)");
          return;
        }
        app.manage(std::make_shared<velmo::LiveServiceOverride>(velmo::LiveServiceOverride{service}));
        std::thread([&app, gtk, &web] { probe(app, *gtk, web); }).detach();
      },
      velmo::probe::open_probe_backend);
}
