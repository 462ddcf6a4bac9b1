// The program with a probe that uses the overlays page in the real main
// window as a person would: it opens "/overlays", reads and copies the
// published addresses of both overlays, edits the chat list overlay while
// another page stores a change of its own, saves and times the "Saved" note,
// imports an HTML template carrying a script and an event attribute, edits
// and saves the welcome alert, and pictures each state. Every finding is one
// line "probe <what> <json>" on standard output; the window test reads them
// and ends the program with SIGTERM.
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/desktop/gtk_backend.h"
#include "shell/setup.h"
#include "tests/desktop/probe_support.h"

namespace {

using velmo::platform::App;
using velmo::platform::GtkBackend;
using namespace velmo::probe;

// Page helpers: waiting, typing into React-controlled fields, pressing a tab
// (tabs change on the primary button going down) and the stored document.
constexpr const char* kHelpers = R"JS(Object.assign(window.__probe, {
  byText(selector, text) {
    return [...document.querySelectorAll(selector)].find((e) => e.textContent.trim() === text);
  },
  field(label) {
    const tag = [...document.querySelectorAll("label")].find((l) => l.textContent.trim() === label);
    return tag && tag.htmlFor ? document.getElementById(tag.htmlFor) : document.querySelector('[aria-label="' + label + '"]');
  },
  type(label, text) {
    const input = this.field(label);
    const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, "value").set.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  },
  tab(name) {
    const tab = this.byText('[role="tab"]', name);
    tab.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0 }));
    tab.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0 }));
  },
  showPreview() {
    document.querySelector('[data-testid="preview-subtitle"]').closest("section").scrollIntoView({ block: "start" });
  },
  url() {
    return document.querySelector('[data-testid="published-url"]').textContent;
  },
  async stored() {
    return (await fetch("/api/state?sid=ses_7c3e91a04bd25f68e1a9")).json();
  },
  // Saves and waits until "Saved" has come and gone; gives the time from the
  // press to its going. Measured from the press, because a busy page may
  // show "Saved" late but cannot let it go before its time is up.
  async save() {
    const pressed = Date.now();
    this.byText("button", "Save Overlay").click();
    await this.until(() => this.byText("span", "Saved"));
    await this.until(() => !this.byText("span", "Saved"), 10000);
    return Date.now() - pressed;
  },
});)JS";

// Ready once the editor shows and the published address carries the
// program's own port, which the local domain status reports.
std::string ready_script(const std::string& port) {
  // The port is spliced between two raw strings, so with 18991 the page waits for an address
  // containing ":18991/"; the colon and slash keep a longer number from matching. The fetch test
  // holds once a script has replaced the browser's built-in function, whose source text reads
  // "[native code]". Later steps read and write the document through relative "/api/state"
  // requests, so they must not start before that.
  return R"JS(__probe.step("ready", async () => {
  await __probe.until(() => __probe.byText("button", "Save Overlay"));
  await __probe.until(() => window.fetch.toString().indexOf("[native code]") < 0);
  await __probe.until(() => __probe.url().includes(":)JS" +
         port + R"JS(/"));
  return { chatUrl: __probe.url() };
});)JS";
}

// Presses the first button whose whole trimmed text is "Copy" and returns the address on show. The
// clipboard is read separately from the C++ side, so the two findings can be compared.
constexpr const char* kCopyChat = R"JS(__probe.step("copy-chat", async () => {
  __probe.byText("button", "Copy").click();
  return __probe.url();
});)JS";

// The order matters: the page's edits are made but not yet saved when the other change is stored,
// and only then is Save pressed. That change touches the same overlay entry (fontFamily) and the
// top level (studioMember), so the document read back shows what a save keeps at both levels. The
// select is set through its prototype's setter, as `type` does for inputs, because React tracks
// the value on the element itself and would otherwise ignore the change event.
constexpr const char* kChatEdits = R"JS(__probe.step("chat-saved", async () => {
  __probe.type("Max Messages", "4");
  const theme = __probe.field("Template");
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(theme, "momo");
  theme.dispatchEvent(new Event("change", { bubbles: true }));
  // Another page stores its own change meanwhile.
  const meanwhile = await __probe.stored();
  meanwhile.overlays[0].fontFamily = "Studio Font";
  meanwhile.studioMember = 5;
  await fetch("/api/state?sid=ses_7c3e91a04bd25f68e1a9", {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(meanwhile),
  });
  const savedFor = await __probe.save();
  __probe.showPreview();
  const doc = await __probe.stored();
  const chat = doc.overlays[0];
  return {
    savedFor,
    subtitle: document.querySelector('[data-testid="preview-subtitle"]').textContent,
    stored: { id: chat.id, maxMessages: chat.maxMessages, themeId: chat.themeId, fontFamily: chat.fontFamily, studioMember: doc.studioMember },
  };
});)JS";

// The escaped slash keeps "script" from closing early as page markup, yet the file's text holds a
// plain closing tag. `bubblesIn` counts by splitting: two bubbles give three pieces, hence 2,
// while the style rule has no class attribute and is not counted. A missing frame counts as 0, so
// the wait goes on until at least two messages are drawn. `bubblesInPage` looks at the page's own
// document only, since a selector does not reach into frames.
constexpr const char* kImport = R"JS(__probe.step("imported", async () => {
  const template = [
    "<style>.probe-bubble { background: #1d6f54; color: #fff; padding: 8px 14px; border-radius: 12px; }</style>",
    '<article class="probe-bubble"><img src="x" onerror="window.__pwned = \'onerror\'">',
    "<script>window.__pwned = 'script'<\/script><strong>{{username}}</strong> {{message}}</article>",
  ].join("\n");
  const input = document.querySelector('input[type="file"][aria-label="Import HTML"]');
  const files = new DataTransfer();
  files.items.add(new File([template], "theme.html", { type: "text/html" }));
  input.files = files.files;
  input.dispatchEvent(new Event("change", { bubbles: true }));
  // The preview draws the template only as the document of a frame that
  // may neither run scripts nor act as the page's origin.
  const shown = '[data-testid="custom-template-preview"] iframe[data-shown="true"]';
  const bubblesIn = (frame) => (frame?.getAttribute("srcdoc") ?? "").split('class="probe-bubble"').length - 1;
  await __probe.until(() => bubblesIn(document.querySelector(shown)) > 1);
  const frame = document.querySelector(shown);
  const html = __probe.field("theme.html").value;
  await __probe.save();
  __probe.showPreview();
  const chat = (await __probe.stored()).overlays[0];
  return {
    html, pwned: window.__pwned ?? null, storedHtml: chat.customHtml, useCustomTheme: chat.useCustomTheme,
    frameSandbox: frame.getAttribute("sandbox"), bubblesInPage: document.querySelectorAll(".probe-bubble").length,
  };
});)JS";

// The address is awaited after the tab press because the page redraws later; until then "Copy" and
// the fields could still be those of the chat overlay. The switch is toggled, not set, so the
// stored avatar values depend on what they were before. Both places that hold the avatar choice
// are reported so they can be compared.
constexpr const char* kJoin = R"JS(__probe.step("join-saved", async () => {
  __probe.tab("Join Info");
  await __probe.until(() => __probe.url().includes("/overlay/join"));
  const joinUrl = __probe.url();
  __probe.byText("button", "Copy").click();
  __probe.type("Info Text", "  two   words  ");
  __probe.type("Canvas width", "100");
  document.querySelector('[role="switch"][aria-label="Avatar"]').click();
  await __probe.save();
  __probe.showPreview();
  const join = (await __probe.stored()).joinOverlay;
  return {
    joinUrl,
    stored: { statusText: join.statusText, canvasListWidth: join.canvasListWidth, showAvatar: join.showAvatar, avatar: join.visibleFields.avatar },
  };
});)JS";

// Runs on its own thread, as it blocks in waits while the pictures and clipboard reads need the
// main thread. Steps build on one another, so the first failure ends the run without "done".
void probe(App& app, GtkBackend& backend) {
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  // Navigating sooner could collide with the shell's reload of a page that is slow to report
  // ready.
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  (void)app.navigate("main", "overlays.html");
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/overlays.html"); }))
    return say("failed", "main never loaded velmo://app/overlays.html");
  const std::string shots = std::getenv("VELMO_PROBE_SHOTS") ? std::getenv("VELMO_PROBE_SHOTS") : ".";

  // The helpers live on the page's window object, so they go in only after the last page load;
  // another navigation would drop them.
  install_probe_helpers(app, "main", kHelpers);
  const char* port = std::getenv("VELMO_LOCAL_PORT");
  const std::string ready = ready_script(port ? port : "18991");
  // The name passed here must equal the one in the script, and each step needs its own, because
  // the wait returns the first event ever emitted under that name.
  if (!step(app, "ready", ready.c_str())) return;
  if (!step(app, "copy-chat", kCopyChat)) return;
  // Read before the join step, whose own copy replaces the clipboard's text.
  say_clipboard(app, "clipboard-chat");
  if (!step(app, "chat-saved", kChatEdits)) return;
  picture(app, backend, "main", shots + "/desktop-overlays-chat.png", "shot-chat");
  if (!step(app, "imported", kImport)) return;
  picture(app, backend, "main", shots + "/desktop-overlays-imported.png", "shot-imported");
  if (!step(app, "join-saved", kJoin)) return;
  say_clipboard(app, "clipboard-join");
  picture(app, backend, "main", shots + "/desktop-overlays-join.png", "shot-join");
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) {
  return velmo::run(
      argc, argv,
      [](App& app, std::shared_ptr<velmo::platform::WindowBackend> backend) {
        // The cast gives null both for a missing backend and for one of another kind, so one test
        // covers both.
        auto gtk = std::dynamic_pointer_cast<GtkBackend>(backend);
        if (!gtk) {
          say("failed", "no desktop backend (no display?)");
          return;
        }
        // The thread holds its own share of the backend, which keeps it alive after this callback
        // returns.
        std::thread([&app, gtk] { probe(app, *gtk); }).detach();
      },
      velmo::probe::open_probe_backend);
}
