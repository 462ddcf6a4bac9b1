// The program with a probe that uses the dock as a streamer would: the main
// window's page opens the dock window with "open_dock_control"; the dock
// window's page frames the dock control center from the local server (once,
// however often it is opened); the dock takes the sound lease from the main
// window; clicks in the dock run the chat test and send an entry to the
// featured chat; test events of several kinds fill the live feed, whose
// filter pill narrows the list; the YouTube tab queues, lists and skips test
// requests; the Request tab starts and finishes a song request; closing the
// window drops the frame and gives the sound back.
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
constexpr const char* kMainHelpers = R"JS(Object.assign(window.__probe, {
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
  async dockFilter() {
    const answer = await __probe.api("/api/preferences?namespace=dock&key=velmo-dock-filter");
    let value = answer.value;
    if (value && typeof value === "object" && "value" in value) value = value.value;
    return value;
  },
  async youtube() {
    return __probe.api("/api/youtube/queue");
  },
  async songs() {
    const answer = await __probe.api("/api/song-requests");
    return (answer.state || answer).items || [];
  },
});)JS";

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

// Test events of four more kinds reach the feed the dock polls.
constexpr const char* kEvents = R"JS(__probe.step("events", async () => {
  for (const body of [{ target: "follow-alert" }, { target: "like-alert", likeCount: 120 }, { target: "share-test" },
                      { target: "gift-alert", giftName: "Rose" }])
    await window.__velmo.invoke("push_tiktok_test_event", body);
  const entries = await __probe.until(async () => {
    const list = (await __probe.feed()).filter((e) => e.manualHighlight !== true);
    return list.length >= 6 ? list : null;
  });
  const counts = {};
  for (const e of entries) counts[e.eventType] = (counts[e.eventType] || 0) + 1;
  return counts;
});)JS";

// The filter pill the dock stores when one is clicked.
constexpr const char* kFilterFollow = R"JS(__probe.step("filter-follow", async () => ({
  filter: await __probe.until(async () => ((await __probe.dockFilter()) === "follow" ? "follow" : null)),
}));)JS";
constexpr const char* kFilterAll = R"JS(__probe.step("filter-all", async () => ({
  filter: await __probe.until(async () => ((await __probe.dockFilter()) === "all" ? "all" : null)),
}));)JS";

// Under the FOLLOW filter the first row is the follow entry: its copy went to the featured chat.
constexpr const char* kFeaturedFollow = R"JS(__probe.step("featured-follow", async () => {
  const copy = await __probe.until(async () =>
    (await __probe.feed()).find((e) => e.manualHighlight === true && e.eventType === "follow"));
  const copies = (await __probe.feed()).filter((e) => e.manualHighlight === true);
  return { eventType: copy.eventType, testTarget: copy.testTarget, copies: copies.map((e) => e.eventType) };
});)JS";

// The YouTube tab's test comment, sent twice: a current track, then one queued.
constexpr const char* kYouTubeFirst = R"JS(__probe.step("youtube-first", async () => {
  const state = await __probe.until(async () => {
    const s = await __probe.youtube();
    return s.current ? s : null;
  });
  return { title: state.current.title, requestedBy: state.current.requestedBy, queued: state.queue.length };
});)JS";
constexpr const char* kYouTubeSecond = R"JS(__probe.step("youtube-second", async () => {
  const state = await __probe.until(async () => {
    const s = await __probe.youtube();
    return s.current && s.queue.length === 1 ? s : null;
  });
  window.__probeNext = state.queue[0].id;
  return { title: state.current.title, queued: state.queue.length, next: state.queue[0].title };
});)JS";
// "Skip" moves the queued track up to the current one.
constexpr const char* kYouTubeSkipped = R"JS(__probe.step("youtube-skipped", async () => {
  const state = await __probe.until(async () => {
    const s = await __probe.youtube();
    return s.current && s.current.id === window.__probeNext ? s : null;
  });
  return { currentWasQueued: true, queued: state.queue.length };
});)JS";

// A song request added through the local API, as the chat's parser would.
constexpr const char* kRequestAdded = R"JS(__probe.step("request-added", async () => {
  const answer = await __probe.api("/api/song-requests", "POST", { title: "Kangen", artist: "Dewa 19" });
  if (!answer.ok) throw new Error("the request was refused: " + JSON.stringify(answer));
  window.__probeRequest = answer.item.id;
  return { status: answer.item.status };
});)JS";
// The dock's row and card buttons change the request's status in the program.
constexpr const char* kRequestStarted = R"JS(__probe.step("request-started", async () => {
  const item = await __probe.until(async () =>
    (await __probe.songs()).find((i) => i.id === window.__probeRequest && i.status === "active"));
  return { status: item.status, title: item.title };
});)JS";
constexpr const char* kRequestDone = R"JS(__probe.step("request-done", async () => {
  const item = await __probe.until(async () =>
    (await __probe.songs()).find((i) => i.id === window.__probeRequest && i.status === "completed"));
  return { status: item.status };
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
// The header's tabs and filter pills, the first compact row of the list, the
// YouTube tab's "Test Trigger" and "Skip", and the Request tab's "Mulai" on
// the first waiting row and "Selesai" on the card of the song being sung.
constexpr int kChatTab[2] = {50, 32};
constexpr int kYouTubeTab[2] = {126, 32};
constexpr int kRequestTab[2] = {213, 32};
constexpr int kAllPill[2] = {51, 76};
constexpr int kFollowPill[2] = {229, 76};
constexpr int kFirstRow[2] = {330, 140};
constexpr int kTestTrigger[2] = {590, 660};
constexpr int kSkip[2] = {519, 144};
constexpr int kStart[2] = {544, 200};
constexpr int kDone[2] = {60, 225};

void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  const std::string shots = std::getenv("VELMO_PROBE_SHOTS") ? std::getenv("VELMO_PROBE_SHOTS") : ".";

  install_probe_helpers(app, "main", kMainHelpers);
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

  const auto click = [&](const char* what, const int(&at)[2]) {
    say(std::string("clicked-") + what, on_main(app, [&] { return backend.click("dock-control", at[0], at[1]); }));
  };
  // The live feed with its filters and counts.
  if (!step(app, "events", kEvents)) return;
  // The dock polls the feed about once a second; let it draw the new entries.
  std::this_thread::sleep_for(2s);
  picture(app, backend, "dock-control", shots + "/desktop-dock-feed.png", "shot-feed");
  click("follow", kFollowPill);
  if (!step(app, "filter-follow", kFilterFollow)) return;
  picture(app, backend, "dock-control", shots + "/desktop-dock-filter-follow.png", "shot-filter-follow");
  click("first-row", kFirstRow);
  if (!step(app, "featured-follow", kFeaturedFollow)) return;
  click("all", kAllPill);
  if (!step(app, "filter-all", kFilterAll)) return;

  // The YouTube queue: two test comments, then "Skip".
  click("youtube-tab", kYouTubeTab);
  // The tab's footer replaces the chat's before the click.
  std::this_thread::sleep_for(1s);
  click("test-trigger", kTestTrigger);
  if (!step(app, "youtube-first", kYouTubeFirst)) return;
  // The button is enabled again once the dock has its answer.
  std::this_thread::sleep_for(1s);
  click("test-trigger", kTestTrigger);
  if (!step(app, "youtube-second", kYouTubeSecond)) return;
  std::this_thread::sleep_for(1s);
  picture(app, backend, "dock-control", shots + "/desktop-dock-youtube.png", "shot-youtube");
  click("skip", kSkip);
  if (!step(app, "youtube-skipped", kYouTubeSkipped)) return;

  // The song-request queue: a request is started and finished from the dock.
  if (!step(app, "request-added", kRequestAdded)) return;
  click("request-tab", kRequestTab);
  std::this_thread::sleep_for(2s);
  picture(app, backend, "dock-control", shots + "/desktop-dock-requests.png", "shot-requests");
  click("start", kStart);
  if (!step(app, "request-started", kRequestStarted)) return;
  std::this_thread::sleep_for(1s);
  picture(app, backend, "dock-control", shots + "/desktop-dock-request-active.png", "shot-request-active");
  click("done", kDone);
  if (!step(app, "request-done", kRequestDone)) return;
  click("chat-tab", kChatTab);
  // The click's focus reaches the page a moment later; a focus that arrived
  // after the close would open the dock again, as a person's focus does.
  std::this_thread::sleep_for(1s);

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
