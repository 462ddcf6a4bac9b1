// The studio's YouTube and song-request dialogs in Chromium against the real
// program: the YouTube save writes its request rule first and switches the
// automation on (a second save replaces the rule), the song-request settings
// round-trip through the local server and its test request shows in the list.
import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const sid = "ses_7c3e91a04bd25f68e1a9";
const session = startSessionPerFile();

const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await page.context().close();
});

const api = async (path: string, init?: RequestInit) => (await fetch(`${session.program.origin}${path}`, init)).json();
const put = (body: unknown): RequestInit => ({ method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });

async function open(editor: string): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width: 1440, height: 960 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.program.origin });
  const page = await context.newPage();
  pages.push(page);
  await page.goto(`${session.program.origin}/dev/studio-editors?editor=${editor}`);
  await page.getByRole("dialog").waitFor({ timeout: 20_000 });
  return page;
}

const reports = (page: Page) => page.getByTestId("editor-report").locator("li").allTextContents();
const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText());

type Rule = { id: string; name: string; trigger: { keyword: string }; actions: { commandPrefix: string }[] };

describe("YouTube dialog", () => {
  it("writes its request rule first with the automation on, and replaces it on a second save", async () => {
    const document = await api(`/api/state?sid=${sid}`);
    const other = { id: "gift-scene", name: "Gift", enabled: true, trigger: { type: "gift", giftName: "Rose", minCount: 1 }, actions: [], createdAt: 5, updatedAt: 5 };
    await api(`/api/state?sid=${sid}`, put({ ...document, automation: { masterEnabled: false, rules: [other] } }));

    const page = await open("youtube");
    const dialog = page.getByRole("dialog");
    await page.getByLabel("Command Comment").fill(" putar ");
    await expect.poll(() => dialog.getByText("Comment putar + judul/penyanyi akan masuk playlist YouTube.").count()).toBe(1);
    await dialog.getByRole("button", { name: /^Pulse/ }).click();
    await page.getByLabel("Visual Audio").selectOption("waveform");
    await expect.poll(() => page.locator('[data-youtube-template="pulse"]').count()).toBe(1);
    // The preview's fixed band shape moves the bars: they do not all rest at the floor.
    const barHeights = () => page.locator('[data-youtube-template="pulse"] [data-bar]').evaluateAll((bars) => new Set(bars.map((b) => (b as HTMLElement).style.height)).size);
    await expect.poll(barHeights, { timeout: 5000 }).toBeGreaterThan(4);
    await page.screenshot({ path: screenshotPath("youtube-editor-player") });
    await dialog.getByRole("button", { name: "Apply & Copy URL Player" }).click();
    await expect.poll(() => reports(page), { timeout: 15_000 }).toEqual(["settingsSaved", "linkCopied"]);
    expect(await clipboard(page)).toBe(`${session.program.origin}/overlay/youtube/player?sid=${sid}&cfg=current`);

    const saved = await api(`/api/state?sid=${sid}`);
    expect(saved.automation.masterEnabled).toBe(true);
    expect(saved.automation.rules.map((r: Rule) => r.id)).toEqual(["youtube-playlist-comment-request", "gift-scene"]);
    expect(saved.automation.rules[0]).toMatchObject({ name: "YouTube Playlist Request", trigger: { type: "comment", keyword: "putar" }, actions: [{ type: "youtube.queue", commandPrefix: "putar" }] });
    expect(saved.youtubePlaylistOverlay.player).toMatchObject({ template: "pulse", visualizer: "waveform" });
    const snapshot = await api(`/api/overlay/config?sid=${sid}&overlayId=youtube-player&cfg=current`);
    expect(snapshot.config).toMatchObject({ template: "pulse", visualizer: "waveform" });
    expect(await api("/api/preferences?namespace=youtube&key=playerTemplate")).toMatchObject({ value: { value: "pulse" } });

    // The playlist tab, saved again: the same rule, replaced.
    await dialog.getByRole("tab", { name: "Playlist" }).click();
    await dialog.getByRole("button", { name: /^Velmo Playlist/ }).click();
    await expect.poll(() => page.locator('[data-youtube-template="velmo-playlist"]').count()).toBe(1);
    await page.screenshot({ path: screenshotPath("youtube-editor-playlist") });
    await dialog.getByRole("button", { name: "Apply & Copy URL Playlist" }).click();
    await expect.poll(() => reports(page), { timeout: 15_000 }).toEqual(["settingsSaved", "linkCopied", "settingsSaved", "linkCopied"]);
    expect(await clipboard(page)).toBe(`${session.program.origin}/overlay/youtube/playlist?sid=${sid}&cfg=current`);
    const again = await api(`/api/state?sid=${sid}`);
    expect(again.automation.rules.map((r: Rule) => r.id)).toEqual(["youtube-playlist-comment-request", "gift-scene"]);
    expect(again.youtubePlaylistOverlay.playlist).toMatchObject({ template: "velmo-playlist" });

    // Reopened, the dialog starts from what was remembered.
    await page.reload();
    await page.getByRole("dialog").waitFor({ timeout: 20_000 });
    await expect.poll(() => page.getByLabel("Command Comment").inputValue()).toBe("putar");
    expect(await page.getByRole("button", { name: /^Pulse/ }).getAttribute("aria-pressed")).toBe("true");
  });
});

describe("song-request dialog", () => {
  it("round-trips its settings, sends a typed key only, and its test request shows in the list", async () => {
    const page = await open("song-request");
    const dialog = page.getByRole("dialog");
    // The settings as stored are read at open.
    await expect.poll(async () => (await dialog.getByRole("button", { name: /^Hapus prefix/ }).allTextContents()).length).toBe(2);
    expect(await dialog.getByRole("button", { name: "Test Key" }).isDisabled()).toBe(true);
    expect(await dialog.getByRole("button", { name: "Test Trigger" }).isDisabled()).toBe(true);

    const chipField = page.getByLabel("Prefix komentar");
    await chipField.pressSequentially("Lagu,PUTAR,");
    expect(await chipField.inputValue()).toBe("");
    await chipField.fill("minta");
    await chipField.press("Enter");
    await page.getByLabel("Judul overlay").fill("LAGU MALAM INI");
    await dialog.getByRole("button", { name: /^Velmo Playlist/ }).click();

    const requests: unknown[] = [];
    page.on("request", (r) => r.url().includes("/api/song-requests/settings") && r.method() === "PUT" && requests.push(r.postDataJSON()));
    await dialog.getByRole("switch", { name: "Enable Playlist Request" }).click();
    await expect.poll(() => dialog.getByRole("switch", { name: "Disable Playlist Request" }).count()).toBe(1);
    await dialog.getByRole("button", { name: "Apply & Copy URL" }).click();
    await expect.poll(async () => (await reports(page)).at(-1), { timeout: 15_000 }).toBe("linkCopied");
    expect(await reports(page)).toContain("Pengaturan Playlist Request disimpan.");
    expect(await clipboard(page)).toBe(`${session.program.origin}/overlay/song-request?sid=${sid}`);

    const stored = await api("/api/song-requests/settings");
    expect(stored).toMatchObject({ enabled: true, prefixes: ["request", "req", "lagu", "putar", "minta"], theme: "velmo-playlist", overlayTitle: "LAGU MALAM INI", hasApiKey: false });
    expect(requests.every((body) => !(body as Record<string, unknown>).groqApiKey)).toBe(true);

    await dialog.getByRole("button", { name: "Test Trigger" }).click();
    await expect.poll(async () => (await reports(page)).at(-1), { timeout: 15_000 }).toBe("Test request masuk melalui parser dan tampil di antrean.");
    await expect.poll(async () => (await api("/api/song-requests")).items.length, { timeout: 15_000 }).toBeGreaterThan(0);
    await page.screenshot({ path: screenshotPath("song-request-editor") });

    // Reopened, the stored settings come back.
    await page.reload();
    await page.getByRole("dialog").waitFor({ timeout: 20_000 });
    await expect.poll(() => page.getByLabel("Judul overlay").inputValue()).toBe("LAGU MALAM INI");
    expect(await page.getByRole("dialog").getByRole("button", { name: /^Hapus prefix/ }).count()).toBe(5);

    await page.getByRole("dialog").getByRole("button", { name: "Tutorial" }).click();
    await page.getByRole("dialog", { name: "Hubungkan Groq BYOK" }).waitFor();
    await page.screenshot({ path: screenshotPath("song-request-tutorial") });
    await page.getByRole("button", { name: "Tutup tutorial Groq" }).click();
    await expect.poll(() => page.getByRole("dialog", { name: "Hubungkan Groq BYOK" }).count()).toBe(0);
  });
});
