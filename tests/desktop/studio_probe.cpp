// The program with a probe that uses the overlay studio in the real main
// window as a person would: it opens the dashboard, applies the live chat
// and copies its link, sends a test, applies the welcome alert while another
// page stores a change of its own, saves like rules and gift showcase roles
// (the roles again after a reload), and opens a card whose stored custom
// template carries a script. Every finding is one line "probe <what> <json>"
// on standard output; the window test reads them and ends the program.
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

// Page helpers: waiting, pressing buttons by their text, typing into
// React-controlled fields, opening a card and the stored document.
constexpr const char* kHelpers = R"JS(Object.assign(window.__probe, {
  sid: "ses_7c3e91a04bd25f68e1a9",
  server: "http://127.0.0.1:18991",
  button(text) {
    return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text || b.getAttribute("aria-label") === text);
  },
  async press(text) {
    // A dialog's buttons stay disabled for a moment after its last action.
    (await this.until(() => { const b = this.button(text); return b && !b.disabled ? b : null; })).click();
  },
  field(label) {
    const tag = [...document.querySelectorAll("label")].find((l) => l.textContent.trim() === label);
    return tag && tag.htmlFor ? document.getElementById(tag.htmlFor) : document.querySelector('[aria-label="' + label + '"]');
  },
  type(label, text) {
    const input = this.field(label);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  },
  toast() {
    const t = document.querySelector('[data-testid="studio-toast"]');
    return t ? t.textContent : "";
  },
  async open(slug) {
    const close = this.button("Tutup modal tema");
    if (close) close.click();
    await this.until(() => !document.querySelector('[data-testid="theme-dialog"]'));
    (await this.until(() => document.querySelector('[data-testid="feature-card-' + slug + '"]'))).click();
    await this.until(() => document.querySelector('[data-testid="theme-dialog"]'));
  },
  async applied() {
    const saved = "Tema disimpan, link overlay disalin";
    await this.until(() => this.toast() !== saved);
    await this.press("Apply & Copy Link");
    await this.until(() => this.toast() === saved);
  },
  async stored() {
    return (await fetch("/api/state?sid=" + this.sid)).json();
  },
  async store(doc) {
    await fetch("/api/state?sid=" + this.sid, { method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(doc) });
  },
});)JS";

constexpr const char* kReady = R"JS(__probe.step("ready", async () => {
  await __probe.until(() => document.querySelector('[data-testid="feature-card-chat-box"]'));
  await __probe.until(() => window.fetch.toString().indexOf("[native code]") < 0);
  // The origin check of the local server answers meanwhile.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  return { cards: document.querySelectorAll('[data-testid^="feature-card-"]').length };
});)JS";

// The snapshot is read from the local server by its full address, not from the stored document, so
// the answer shows that the apply reached the server. applied() returns only once the saved toast
// is up; asking earlier could find no current snapshot. The dialog stays open on purpose: the next
// step presses a button in it without opening the card again.
constexpr const char* kChat = R"JS(__probe.step("chat-applied", async () => {
  await __probe.open("chat-box");
  await __probe.applied();
  const snapshot = await (await fetch(__probe.server + "/api/overlay/config?sid=" + __probe.sid + "&overlayId=chat-main&cfg=current")).json();
  return { ok: snapshot.ok, id: snapshot.config && snapshot.config.id };
});)JS";

constexpr const char* kTest = R"JS(__probe.step("tested", async () => {
  // Every toast's timer empties the toast line, a later toast's too: the
  // test's toast is awaited once the saved toast is gone.
  await __probe.until(() => __probe.toast() === "");
  await __probe.press("Test Trigger");
  await __probe.until(() => __probe.toast().startsWith("Test Live Chat dikirim"));
  const feed = await (await fetch(__probe.server + "/api/tiktok/messages?since=0")).json();
  return { toast: __probe.toast(), testTarget: feed.messages.some((m) => m.testTarget === "chat-box") };
});)JS";

// Order matters here. The dialog opens first, then the document is stored with a width of 720 and
// another font, and only then is the message typed and applied. A page that saved the whole
// document as it knew it at opening would undo both values. The 100 ms pause lets React take in
// the typed text before the press. The message is typed with surplus spaces, and the window test
// expects "Halo semua" back.
constexpr const char* kTwoWriters = R"JS(__probe.step("two-writers", async () => {
  await __probe.open("join-info");
  const meanwhile = await __probe.stored();
  meanwhile.joinOverlay.canvasListWidth = 720;
  meanwhile.overlays[0].fontFamily = "Overlays Page Font";
  await __probe.store(meanwhile);
  __probe.type("Message", "  Halo   semua ");
  await new Promise((resolve) => setTimeout(resolve, 100));
  await __probe.applied();
  const doc = await __probe.stored();
  return { statusText: doc.joinOverlay.statusText, canvasListWidth: doc.joinOverlay.canvasListWidth, fontFamily: doc.overlays[0].fontFamily };
});)JS";

// The counts in the button texts are checks in themselves, since button() compares the whole text:
// the step starts from 2 active rules, adds 3 and waits for 5. The pause after each press lets the
// page redraw, so that addDisabled is read from the state after the third rule. The stored
// document is read only after the label shows 5.
constexpr const char* kLikeRules = R"JS(__probe.step("like-rules", async () => {
  await __probe.open("like-alert");
  await __probe.press("Atur Rule (2 aktif)");
  for (let i = 0; i < 3; i += 1) {
    await __probe.press("Tambah Rule");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const addDisabled = __probe.button("Tambah Rule").disabled;
  await __probe.press("Simpan Achievement Rules");
  await __probe.until(() => __probe.button("Atur Rule (5 aktif)"));
  const doc = await __probe.stored();
  return { addDisabled, stored: doc.likeAlertOverlay.milestones.length };
});)JS";

// "Tambah Role" becomes usable only after the switch is on, hence the wait between the two. No
// count is returned, because the awaited label already holds it: two presses, "2 aktif".
constexpr const char* kRoles = R"JS(__probe.step("roles-saved", async () => {
  await __probe.open("gift-alert");
  await __probe.press("Atur Role Gift Showcase");
  (await __probe.until(() => document.querySelector('[role="switch"][aria-label="Aktifkan Role"]'))).click();
  await __probe.until(() => !__probe.button("Tambah Role").disabled);
  await __probe.press("Tambah Role");
  await new Promise((resolve) => setTimeout(resolve, 50));
  await __probe.press("Tambah Role");
  await __probe.press("Simpan Role Gift Showcase");
  await __probe.until(() => __probe.button("Atur Role (2 aktif)"));
  return { saved: true };
});)JS";

// This runs in a freshly loaded page, so the label cannot come from what the earlier page held in
// memory. The returned text is fixed; reaching the return is the finding.
constexpr const char* kRolesReloaded = R"JS(__probe.step("roles-reloaded", async () => {
  await __probe.open("gift-alert");
  await __probe.until(() => __probe.button("Atur Role (2 aktif)"));
  return { label: "Atur Role (2 aktif)" };
});)JS";

// The template has two ways to leave a mark: a failed image sets 1, the script sets 2. The image
// matters because browsers do not run script elements inserted through innerHTML, while they do
// run such an onerror. The 2500 ms give either one time to act before the look. An undefined
// member would drop out of the JSON, so it is turned into null, which the window test reads as
// "nothing ran".
constexpr const char* kTemplate = R"JS(__probe.step("template", async () => {
  const doc = await __probe.stored();
  doc.overlays[0].useCustomTheme = true;
  doc.overlays[0].customHtml = '<div class="probe-bubble"><img src="x" onerror="window.__pwned = 1"><script>window.__pwned = 2<\/script>{{message}}</div>';
  await __probe.store(doc);
  await __probe.open("chat-box");
  await new Promise((resolve) => setTimeout(resolve, 2500));
  return { pwned: window.__pwned ?? null };
});)JS";

// `times` is the total number of dashboard loads since the program started, not the number still
// to come. The journal keeps earlier entries, so a second visit must ask for 2; with 1 it would
// return at once on the old load, before the new page is there.
bool open_dashboard(App& app, int times) {
  (void)app.navigate("main", "dashboard.html");
  return wait_for([&] {
    // Counted afresh on each check; a counter kept outside the lambda would add the same entries
    // again.
    int seen = 0;
    for (const auto& r : app.journal().entries())
      if (r.op == "loaded" && r.label == "main" && r.detail == "velmo://app/dashboard.html") ++seen;
    return seen >= times;
  });
}

// The steps build on each other through the open dialog and the stored document, so the first
// failure ends the run and "done" is never said. The template step comes last because it leaves
// its markup in the first overlay.
void probe(App& app, GtkBackend& backend) {
  // Said before anything can fail: the window test starts xvfb-run, not this program, and needs
  // this number to signal the program itself.
  say("pid", static_cast<int>(::getpid()));
  if (!wait_for([&] { return loaded(app, "main", "velmo://app/tiktok.html"); }))
    return say("failed", "main never loaded velmo://app/tiktok.html");
  if (!main_window_settled(app)) return say("failed", "the main window never showed a page that reported ready");
  if (!open_dashboard(app, 1)) return say("failed", "main never loaded velmo://app/dashboard.html");
  const std::string shots = std::getenv("VELMO_PROBE_SHOTS") ? std::getenv("VELMO_PROBE_SHOTS") : ".";
  std::this_thread::sleep_for(1s);

  install_probe_helpers(app, "main", kHelpers);
  if (!step(app, "ready", kReady)) return;
  picture(app, backend, "main", shots + "/desktop-studio-grid.png", "shot-grid");
  if (!step(app, "chat-applied", kChat)) return;
  // Read before the two-writers step, whose own apply copies another link.
  say_clipboard(app, "clipboard-chat");
  picture(app, backend, "main", shots + "/desktop-studio-chat.png", "shot-chat");
  if (!step(app, "tested", kTest)) return;
  if (!step(app, "two-writers", kTwoWriters)) return;
  if (!step(app, "like-rules", kLikeRules)) return;
  picture(app, backend, "main", shots + "/desktop-studio-like-alert.png", "shot-like-alert");
  if (!step(app, "roles-saved", kRoles)) return;
  if (!open_dashboard(app, 2)) return say("failed", "main never loaded the dashboard again");
  std::this_thread::sleep_for(1s);
  // The helpers live on the page's window object and went with the earlier page, so they are
  // installed again before the next step.
  install_probe_helpers(app, "main", kHelpers);
  if (!step(app, "roles-reloaded", kRolesReloaded)) return;
  if (!step(app, "template", kTemplate)) return;
  say("done", true);
}

}  // namespace

int main(int argc, char** argv) { return run_probe(argc, argv, probe); }
