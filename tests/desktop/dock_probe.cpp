// The program with a probe that uses the dock as a streamer would: the main
// window's page opens the dock window with "open_dock_control"; the dock
// window's page frames the dock control center from the local server (once,
// however often it is opened); the dock takes the sound lease from the main
// window; clicks in the dock run the chat test and send an entry to the
// featured chat; closing the window drops the frame and gives the sound back.
// Every finding is one line "probe <what> <json>" on standard output; the
// window test reads them and ends the program with SIGTERM.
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

// Helpers for the main window's page: waiting, and the program's answers.
constexpr const char* kMainHelpers = R"JS(window.__probe = {
  async until(test, ms = 45000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting for " + test);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  },
  async feed() {
    return (await window.__velmo.invoke("get_tiktok_messages", { since: 0 })).messages || [];
  },
  async lease() {
    const response = await fetch("http://127.0.0.1:18991/api/dock/audio-lease", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ clientId: "probe-main", clientType: "main" }),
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

constexpr const char* kOpenDock = R"JS(__probe.step("opened", async () => {
  await window.__velmo.invoke("push_tiktok_test_event", { target: "dock-chat" });
  await window.__velmo.invoke("open_dock_control");
  return { ok: true };
});)JS";

// In the dock window: the frame has loaded; a second opening keeps it.
constexpr const char* kDockFrame = R"JS((async () => {
  const report = (payload) => window.__velmo.emit("probe:dock-frame", payload);
  try {
    const end = Date.now() + 45000;
    while (!document.body.classList.contains("dock-loaded")) {
      if (Date.now() > end) throw new Error("the dock frame never loaded");
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const first = document.querySelector("iframe.dock-dialog-frame").src;
    window.__velmoOpenDock();
    const frames = document.querySelectorAll("iframe.dock-dialog-frame");
    report({ frames: frames.length, src: first, same: frames[0].src === first });
  } catch (error) {
    report({ error: String(error.message || error) });
  }
})();)JS";

constexpr const char* kDockClosed = R"JS(window.__velmo.emit("probe:dock-closed", {
  frames: document.querySelectorAll("iframe").length,
  message: document.getElementById("dock-message").textContent,
  loaded: document.body.classList.contains("dock-loaded"),
});)JS";

// The dock window's page holds the lease: a claim of the main window's type is refused.
constexpr const char* kLeaseHeld = R"JS(__probe.step("lease-held", async () => {
  const answer = await __probe.until(async () => {
    const a = await __probe.lease();
    return a.ownerClientType === "dialog" ? a : null;
  });
  return { canPlay: answer.canPlay, owner: answer.ownerClientType };
});)JS";

constexpr const char* kTriggered = R"JS(__probe.step("triggered", async () => {
  const chats = await __probe.until(async () => {
    const list = (await __probe.feed()).filter((e) => e.testTarget === "dock-chat");
    return list.length >= 2 ? list : null;
  });
  return { chats: chats.length };
});)JS";

constexpr const char* kFeatured = R"JS(__probe.step("featured", async () => {
  const copy = await __probe.until(async () => (await __probe.feed()).find((e) => e.manualHighlight === true));
  return { testTarget: copy.testTarget, message: copy.message };
});)JS";

constexpr const char* kLeaseBack = R"JS(__probe.step("lease-back", async () => {
  const answer = await __probe.until(async () => {
    const a = await __probe.lease();
    return a.ownerClientType === "main" ? a : null;
  });
  return { owner: answer.ownerClientType };
});)JS";

// Where the dock shows, in its 660 x 760 window: the footer's "Trigger Chat"
// button, and the bubble of the first entry of the list.
constexpr int kTriggerChat[2] = {460, 678};
constexpr int kFirstBubble[2] = {330, 178};

void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  const std::string shots = std::getenv("VELMO_PROBE_SHOTS") ? std::getenv("VELMO_PROBE_SHOTS") : ".";

  (void)app.eval("main", kMainHelpers);
  if (!step(app, "opened", kOpenDock)) return;
  if (!wait_for([&] { return app.window("dock-control") && app.window("dock-control")->visible; }))
    return say("failed", "the dock window never showed");
  if (!wait_for([&] { return loaded(app, "dock-control", "velmo://app/dock-dialog.html"); }))
    return say("failed", "the dock window never loaded its page");

  (void)app.eval("dock-control", kDockFrame);
  const auto frame = await_event(app, "probe:dock-frame");
  if (!frame) return say("failed", "the dock window's page never reported its frame");
  say("dock-frame", *frame);
  if (frame->contains("error")) return;
  if (!step(app, "lease-held", kLeaseHeld)) return;

  // The first poll has listed the entry by now (the lease claim runs beside it);
  // give the list a moment to draw before clicking.
  std::this_thread::sleep_for(2s);
  picture(app, backend, "dock-control", shots + "/desktop-dock-window.png", "shot-dock");
  say("clicked-trigger", on_main(app, [&] { return backend.click("dock-control", kTriggerChat[0], kTriggerChat[1]); }));
  if (!step(app, "triggered", kTriggered)) return;
  std::this_thread::sleep_for(1s);
  say("clicked-entry", on_main(app, [&] { return backend.click("dock-control", kFirstBubble[0], kFirstBubble[1]); }));
  if (!step(app, "featured", kFeatured)) return;
  picture(app, backend, "dock-control", shots + "/desktop-dock-featured.png", "shot-featured");

  app.post_main([&] { backend.press_close_button("dock-control"); });
  if (!wait_for([&] { return app.window("dock-control") && !app.window("dock-control")->visible; }))
    return say("failed", "the close button did not hide the dock");
  (void)app.eval("dock-control", kDockClosed);
  const auto closed = await_event(app, "probe:dock-closed");
  if (!closed) return say("failed", "the hidden dock window never reported");
  say("dock-closed", *closed);
  if (!step(app, "lease-back", kLeaseBack)) return;
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) { return run_probe(argc, argv, probe); }
