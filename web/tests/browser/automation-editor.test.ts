// The automation editor in a stand-in desktop window against the real
// program and the OBS stand-in: connect fills the pickers, rules are added,
// updated, test-run, saved and deleted, and the document the program stores
// follows. Requests to the local server's fixed address go on to the program.
import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startObsStandin, type ObsStandin } from "../fakes/obs-standin";
import { screenshotPath } from "./support/browser";
import { closeDesktopPage, desktopPage, documentCommandsOf, toProgram, type Call } from "./support/desktop-stand-in";
import { startSessionPerFile } from "./support/session";

const sid = "ses_7c3e91a04bd25f68e1a9";
const session = startSessionPerFile();

let obs: ObsStandin;
beforeAll(async () => {
  obs = await startObsStandin({
    password: "rahasia",
    scenes: [
      { name: "Live Scene", items: [{ id: 1, source: "Kamera", enabled: true }, { id: 2, source: "Logo", enabled: false }] },
      { name: "BRB", items: [{ id: 3, source: "Jeda", enabled: true }] },
    ],
    inputs: ["Mic", "Musik"],
  });
});
afterAll(() => obs?.close());

const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await closeDesktopPage(page);
});

const statePath = () => `${session.program.origin}/api/state?sid=${sid}`;
const storedAutomation = async () => ((await (await fetch(statePath())).json()) as { automation: { masterEnabled: boolean; rules: { id: string; name: string; actions: unknown[] }[] } }).automation;

async function seedDocument(masterEnabled: boolean) {
  const document = await (await fetch(statePath())).json();
  const automation = { masterEnabled, obsConnection: { host: "127.0.0.1", port: Number(new URL(obs.url).port), password: "rahasia" }, rules: [] };
  await fetch(statePath(), { method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ ...document, automation }) });
}

async function openEditor(): Promise<Page> {
  const calls: Call[] = [];
  const context = await session.browser.newContext({ viewport: { width: 1360, height: 900 } });
  const page = await desktopPage(context, {
    calls,
    answer: documentCommandsOf(session.program.origin),
    fixedServer: toProgram(session.program.origin),
  });
  pages.push(page);
  await page.goto(`${session.program.origin}/dev/studio-editors?editor=automation`);
  await page.getByRole("dialog").waitFor({ timeout: 20_000 });
  return page;
}

/** The toast line's text, "" while it is empty; read without waiting for a toast to show. */
const toastText = async (page: Page) => (await page.getByRole("status").allTextContents()).join("");

/**
 * Clicks `button` once no earlier toast can empty the toast line, then waits for `text` in
 * it. Every toast empties the line 2.2 s after it shows, whatever it shows by then, so a
 * toast that follows another within that time may stand for a moment only: once the line
 * is empty, the timers of the toasts shown before have all ended 2.2 s later.
 */
async function clickForToast(page: Page, button: Locator, text: string, timeout = 10_000) {
  await expect.poll(() => toastText(page)).toBe("");
  await page.waitForTimeout(2200);
  await button.click();
  await expect.poll(() => toastText(page), { timeout }).toBe(text);
}
const options = (page: Page, label: string) =>
  page.getByLabel(label, { exact: true }).locator("option").allTextContents();

describe("automation editor", () => {
  it("connects to OBS, adds, updates, test-runs, saves and deletes a rule", async () => {
    await seedDocument(true);
    const page = await openEditor();
    const dialog = page.getByRole("dialog");
    await expect.poll(() => options(page, "Pilih Scene:")).toEqual(["Connect OBS dulu"]);

    await dialog.getByRole("button", { name: "Connect OBS" }).click();
    await expect.poll(() => dialog.getByTestId("obs-status").textContent(), { timeout: 15_000 }).toBe("Connected");
    await expect.poll(() => toastText(page)).toBe("OBS connected, inventory loaded");
    expect(await options(page, "Pilih Scene:")).toEqual(["Pilih scene OBS...", "Live Scene", "BRB"]);
    // The input picker lists the inputs of the same inventory.
    const firstAction = await page.getByLabel("Lakukan Aksi:").inputValue();
    await page.getByLabel("Lakukan Aksi:").selectOption("obs.setInputVolume");
    expect(await options(page, "Input Name:")).toEqual(["Pilih input OBS...", "Mic", "Musik"]);
    await page.getByLabel("Lakukan Aksi:").selectOption(firstAction);

    // A like rule without a name is named after its trigger line.
    await page.getByLabel("Rule Name", { exact: true }).fill("");
    await page.getByLabel("Jika Event Terjadi:").selectOption("like");
    await page.getByLabel("Minimal Like:").fill("50");
    await page.getByLabel("Pilih Scene:").selectOption("BRB");
    await page.getByLabel("Rule Aktif").check();
    await clickForToast(page, dialog.getByRole("button", { name: "Add Rule" }), "Trigger ditambahkan");
    await expect.poll(() => dialog.getByTestId("rule-summary").allTextContents()).toEqual(["Jika LIKE (min 50) -> Maka Ganti Scene ke BRB"]);
    expect(await page.getByLabel("Rule Name", { exact: true }).inputValue()).toBe("Jika LIKE (min 50)");

    // Update: show a source; choosing a scene takes its first item.
    await page.getByLabel("Lakukan Aksi:").selectOption("obs.showSource");
    await page.getByLabel("Pilih Scene:").selectOption("Live Scene");
    expect(await page.getByLabel("Source Name:").inputValue()).toBe("Kamera");
    await page.getByLabel("Source Name:").selectOption("Logo");
    await clickForToast(page, dialog.getByRole("button", { name: "Update" }), "Trigger diperbarui");
    await expect.poll(() => dialog.getByTestId("rule-summary").allTextContents()).toEqual(["Jika LIKE (min 50) -> Show Source Logo"]);

    // Nothing is stored before Save Setting.
    expect((await storedAutomation()).rules).toEqual([]);
    await dialog.getByRole("button", { name: "Save Setting" }).click();
    await expect.poll(async () => (await storedAutomation()).rules.map((r) => r.name), { timeout: 15_000 }).toEqual(["Jika LIKE (min 50)"]);
    await expect.poll(() => page.getByTestId("editor-report").locator("li").allTextContents()).toEqual(["obsSaved", "obsSaved"]);

    // Test run through the bridge: the stand-in shows the source.
    await clickForToast(page, dialog.getByRole("button", { name: "Test Jika LIKE (min 50)" }), "Test run selesai", 15_000);
    expect(obs.scenes[0].items[1].enabled).toBe(true);
    expect(obs.requests.filter((r) => r.type === "SetSceneItemEnabled").at(-1)?.data).toEqual({ sceneName: "Live Scene", sceneItemId: 2, sceneItemEnabled: true });

    await page.screenshot({ path: screenshotPath("automation-editor-connected") });

    // A changed port disconnects and empties the pickers.
    await page.getByLabel("Port", { exact: true }).fill("4456");
    await expect.poll(() => dialog.getByTestId("obs-status").textContent()).toBe("Disconnected");
    expect(await options(page, "Pilih Scene:")).toEqual(["Connect OBS dulu"]);
    expect(await page.getByLabel("Pilih Scene:").isDisabled()).toBe(true);

    // Deleting the last rule saves at once.
    await clickForToast(page, dialog.getByRole("button", { name: "Delete rule" }), "Semua rule OBS dihapus");
    await expect.poll(async () => (await storedAutomation()).rules, { timeout: 15_000 }).toEqual([]);
    await expect.poll(() => dialog.getByText("Belum ada rule").count()).toBe(1);
  });

  it("disables everything but the master switch and the close button while the switch is off", async () => {
    await seedDocument(false);
    const page = await openEditor();
    const dialog = page.getByRole("dialog");
    expect(await dialog.getByRole("button", { name: "Connect OBS" }).isDisabled()).toBe(true);
    expect(await page.getByLabel("Rule Name", { exact: true }).isDisabled()).toBe(true);
    await page.screenshot({ path: screenshotPath("automation-editor-off") });
    await dialog.getByRole("switch", { name: "Enable OBS Trigger" }).click();
    expect(await dialog.getByRole("button", { name: "Connect OBS" }).isDisabled()).toBe(false);
    await dialog.getByRole("button", { name: "Tutup OBS Automation" }).click();
    await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
  });
});
