// The studio's settings dialogs in Chromium against the real program: the
// media overlay, the chat dock settings, the sound alerts, the two-side game
// and the gift stage. Each is opened from its card as a person does; saves
// must survive a reload, copied addresses must be the studio's, and the live
// actions must reach the program's routes.
import { afterEach, describe, expect, it } from "vitest";
import type { Page, Request } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();
const sid = defaultDesktopSessionId;
type Doc = Record<string, Record<string, unknown>>;

const api = (path: string, init?: RequestInit) => fetch(`${session.program.origin}${path}`, init);
const stored = async (): Promise<Doc> => (await api(`/api/state?sid=${sid}`)).json() as Promise<Doc>;
async function store(doc: unknown): Promise<void> {
  const response = await api(`/api/state?sid=${sid}`, { method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(doc) });
  expect(response.ok).toBe(true);
}

const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await page.context().close();
});

/** The dashboard with the studio, the card opened, its dialog shown; requests to "/api/" recorded. */
async function openDialog(slug: string, seen: Request[] = [], options: { stageFrame?: boolean } = {}): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width: 1440, height: 1000 } });
  // The gift stage dialog draws its live preview in software: on a machine
  // busy with other tests a control can take long to become clickable.
  context.setDefaultTimeout(90_000);
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.program.origin });
  const page = await context.newPage();
  pages.push(page);
  // The 3D stage the gift stage dialog frames as its preview is drawn by its
  // own test; here it would only hold the page's thread (software drawing)
  // while the dialog's controls are used, so the frame gets an empty page.
  if (options.stageFrame === false)
    await page.route("**/gift-stage-runtime/index.html*", (route) => route.fulfill({ contentType: "text/html", body: "<!doctype html><title>stage</title>" }));
  page.on("request", (request) => {
    if (new URL(request.url()).pathname.startsWith("/api/")) seen.push(request);
  });
  await page.goto(`${session.program.origin}/dashboard`);
  await page.getByTestId(`feature-card-${slug}`).click({ timeout: 30_000 });
  await page.locator(`[data-studio-dialog="${slug}"]`).waitFor();
  return page;
}

async function reopen(page: Page, slug: string): Promise<void> {
  await page.reload();
  await page.getByTestId(`feature-card-${slug}`).click({ timeout: 30_000 });
  await page.locator(`[data-studio-dialog="${slug}"]`).waitFor();
}

const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText());
const bodies = (seen: Request[], path: string) => seen.filter((r) => new URL(r.url()).pathname === path).map((r) => r.postDataJSON() as Record<string, unknown>);

describe("studio dialogs in Chromium", () => {
  it("media overlay: a URL item applied survives a reload and its own address is served by the overlay", async () => {
    await store({});
    const page = await openDialog("static-overlay");
    await page.getByRole("button", { name: "Add Asset" }).click();
    await page.getByLabel("Nama").fill("Logo Live");
    await page.getByLabel("Source", { exact: true }).selectOption("url");
    await page.getByLabel("Source URL").fill(`${session.program.origin}/velmo-logo.png`);
    await page.getByRole("button", { name: "Apply Item" }).click();
    await expect.poll(async () => ((await stored()).staticOverlay?.items as { name: string }[] | undefined)?.[0]?.name).toBe("Logo Live");
    const id = ((await stored()).staticOverlay.items as { id: string }[])[0].id;
    await page.getByRole("button", { name: "Copy", exact: true }).click();
    await expect.poll(() => clipboard(page)).toBe(`${session.program.origin}/overlay/static?itemId=${id}&sid=${sid}`);
    await page.screenshot({ path: screenshotPath("studio-media-dialog") });

    await reopen(page, "static-overlay");
    await page.getByRole("button", { name: /Logo Live/ }).waitFor();
    // A typed local path that is no upload's name is refused and never stored.
    await store({ staticOverlay: { items: [{ id, name: "Logo Live", sourceMode: "local-path", sourcePath: "/etc/passwd" }] } });
    await reopen(page, "static-overlay");
    await page.getByRole("button", { name: "Apply Item" }).click();
    await page.getByRole("alert").filter({ hasText: "di luar folder assets" }).waitFor();
  });

  it("chat dock: the saved switches survive a reload and the copied address is the dock page's", async () => {
    await store({});
    const page = await openDialog("dock-chat");
    const address = `${session.program.origin}/dock-control?sid=${sid}&cfg=current`;
    expect(await page.getByLabel("Overlay URL").inputValue()).toBe(address);
    await page.getByRole("switch", { name: "Auto Show Highlight" }).click();
    await page.getByRole("switch", { name: "gift" }).click();
    await page.getByRole("button", { name: "Save & Copy URL" }).click();
    await expect.poll(() => clipboard(page)).toBe(address);
    expect((await stored()).dockChatOverlay).toMatchObject({ autoShowHighlight: true, eventTriggers: { gift: true } });
    await page.screenshot({ path: screenshotPath("studio-dock-dialog") });
    await reopen(page, "dock-chat");
    expect(await page.getByRole("switch", { name: "Auto Show Highlight" }).getAttribute("aria-checked")).toBe("true");
    expect(await page.getByLabel("Overlay URL").inputValue()).toBe(address);
  });

  it("sound alerts: a rule with a searched sound is kept over a reload; a blank search sends nothing", async () => {
    const page = await openDialog("notif-sound-alert");
    const searches: string[] = [];
    await page.route("https://myinstants-api.vercel.app/**", (route) => {
      searches.push(route.request().url());
      return route.fulfill({ json: { data: [{ id: "bell-1", title: "Bell Ding", mp3: `${session.program.origin}/sound/none.mp3` }] } });
    });
    await page.getByRole("button", { name: "Create Rule" }).click();
    await page.getByTestId("sound-status").filter({ hasText: "Rule baru dibuat." }).waitFor();
    await page.getByLabel("Jika Event Terjadi:").selectOption("like");
    await page.getByLabel("Minimal Like:").fill("25");
    await page.getByRole("button", { name: "Select Sound" }).click();
    await page.getByLabel("Cari sound").fill("   ");
    await page.getByRole("button", { name: "SEARCH", exact: true }).click();
    await page.getByText("Isi kata kunci sound dulu.").first().waitFor();
    expect(searches).toEqual([]);
    await page.getByLabel("Cari sound").fill("bell");
    await page.getByRole("button", { name: "SEARCH", exact: true }).click();
    await page.getByRole("button", { name: "Select", exact: true }).click();
    await page.getByTestId("rule-sound").filter({ hasText: "Bell Ding" }).waitFor();
    expect(searches).toEqual(["https://myinstants-api.vercel.app/search?q=bell"]);
    await page.screenshot({ path: screenshotPath("studio-sound-alert-dialog") });
    await reopen(page, "notif-sound-alert");
    await page.getByText("Jika LIKE (>= 25)").waitFor();
    await page.getByText('-> Play Sound "Bell Ding"').waitFor();
  });

  it("game: saves, starts, resets and tests each side through the game routes", async () => {
    await store({ gameInteractiveOverlay: { giftRules: [{ id: "r1", giftName: "Rose", side: "left", fixedPercent: 7 }] } });
    const seen: Request[] = [];
    const page = await openDialog("game-interactive", seen);
    await page.getByLabel("Target Power").fill("5");
    await page.getByRole("button", { name: "Start Match" }).click();
    await expect.poll(() => bodies(seen, "/api/game/control").length).toBe(1);
    expect(bodies(seen, "/api/game/control")[0]).toMatchObject({ sid, action: "start", overlay: { targetPercent: 10 } });
    expect((await stored()).gameInteractiveOverlay.targetPercent).toBe(10);
    await page.getByRole("button", { name: "Reset" }).click();
    await expect.poll(() => bodies(seen, "/api/game/control").map((b) => b.action)).toEqual(["start", "reset"]);
    await page.getByRole("button", { name: "Test Left" }).click();
    await page.getByRole("button", { name: "Test Right" }).click();
    await expect.poll(() => bodies(seen, "/api/game/power").length).toBe(2);
    const [left, right] = bodies(seen, "/api/game/power");
    expect(left).toMatchObject({ sid, side: "left", amount: 7, label: "Rose" });
    expect(right).toMatchObject({ sid, side: "right", amount: 10, label: "Right Gift" });
    await page.getByRole("button", { name: "Apply & Copy URL" }).click();
    await expect.poll(() => clipboard(page)).toBe(`${session.program.origin}/overlay/game/interactive?sid=${sid}&cfg=current`);
    const snapshot = await (await api(`/api/overlay/config?sid=${sid}&overlayId=game-interactive&cfg=current`)).json();
    expect(snapshot).toMatchObject({ ok: true, config: { targetPercent: 10 } });
    await page.screenshot({ path: screenshotPath("studio-game-dialog") });
    await reopen(page, "game-interactive");
    expect(await page.getByLabel("Target Power").inputValue()).toBe("10");
  });

  it("gift stage: stage options and rules reach the document only with a test, and the tests reach the program", async () => {
    await store({});
    const seen: Request[] = [];
    const page = await openDialog("gift-stage-interactive", seen, { stageFrame: false });
    await page.getByRole("button", { name: "Dragon" }).click();
    await page.getByRole("switch", { name: "Lampu panggung" }).click();
    await page.getByLabel("Maks. karakter di crowd").fill("80");
    await page.getByRole("button", { name: /Atur Gift Rule/ }).click();
    await page.getByRole("switch", { name: "Aktifkan Rule" }).click();
    await page.getByRole("button", { name: "Simpan Rule Gift Stage" }).click();
    expect((await stored()).giftStageOverlay?.characterTheme).not.toBe("dragon");
    await page.getByRole("button", { name: "Test Join" }).click();
    await expect.poll(() => bodies(seen, "/api/tiktok/test").length, { timeout: 15_000 }).toBe(1);
    await page.getByRole("button", { name: "Test Gift" }).click();
    await expect.poll(() => bodies(seen, "/api/tiktok/test").length, { timeout: 15_000 }).toBe(2);
    expect(bodies(seen, "/api/tiktok/test")).toEqual([
      { target: "gift-stage-interactive", eventType: "viewer_join" },
      { target: "gift-stage-interactive", eventType: "gift", giftName: "Test Gift", giftCount: 1, diamondCount: 10 },
    ]);
    expect((await stored()).giftStageOverlay).toMatchObject({ characterTheme: "dragon", showStageLights: false, maxCrowd: 80, giftRules: [] });
    await page.getByRole("button", { name: "Apply & Copy URL" }).click();
    await expect.poll(() => clipboard(page), { timeout: 15_000 }).toBe(`${session.program.origin}/overlay/gift/stage?sid=${sid}&cfg=current`);
    await page.screenshot({ path: screenshotPath("studio-gift-stage-dialog") });
    await reopen(page, "gift-stage-interactive");
    expect(await page.getByRole("button", { name: "Dragon" }).getAttribute("aria-pressed")).toBe("true");
  }, 180_000);
});
