// The viewer status, media and song-request overlays in Chromium against the
// real program, on a transparent 540 x 960 stage (scale 0.5).
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { migrateVelmoState } from "@/lib/state/migrate";
import type { StaticOverlayItem } from "@/lib/state/document";
import { viewerStatusThemeIds } from "@/lib/state/limits";
import { screenshotPath } from "./support/browser";
import { dotLottie, solidGif, squareLottie } from "./support/media-files";
import { countOpaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();
const sid = defaultDesktopSessionId;

async function send(method: string, path: string, body?: unknown) {
  const response = await fetch(`${session.program.origin}${path}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(response.ok, `${method} ${path}`).toBe(true);
  return response.json();
}

async function open(path: string): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width: 540, height: 960 } });
  await page.goto(`${session.program.origin}${path}`);
  return page;
}

const transparent = (page: Page) =>
  page.evaluate(() => [getComputedStyle(document.documentElement).backgroundColor, getComputedStyle(document.body).backgroundColor]);

describe("viewer status overlay", () => {
  it.each(viewerStatusThemeIds)("shows OFF, 0 and 0 while disconnected in %s", async (theme) => {
    const page = await open(`/overlay/viewer/status?theme=${theme}`);
    await page.waitForResponse((r) => r.url().includes("/api/tiktok/status"));
    const card = page.locator(`.velmo-vs[data-theme="${theme}"]`);
    await expect.poll(() => card.count()).toBe(1);
    expect(await card.getAttribute("data-live")).toBe("false");
    expect(await card.locator(".velmo-vs-value").first().textContent()).toBe("OFF");
    expect(await card.locator(".velmo-vs-number").evaluateAll((all) => all.map((n) => n.getAttribute("data-value")))).toEqual(["0", "0"]);
    expect(await transparent(page)).toEqual(["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"]);
    await page.waitForTimeout(700);
    const shot = await page.screenshot({ path: screenshotPath(`viewer-status-${theme}-off`), omitBackground: true });
    // The card is drawn on the top of the stage; the rest stays transparent.
    expect(await countOpaquePixels(page, shot, { rect: { x: 0, y: 0, width: 540, height: 110 } })).toBeGreaterThan(1500);
    expect(await countOpaquePixels(page, shot, { rect: { x: 0, y: 200, width: 540, height: 760 } })).toBe(0);
    await page.close();
  });
});

describe("static overlay", () => {
  const folder = () => join(session.program.dataDir, "assets", "static-overlays", "tests");
  const item = (changes: Partial<StaticOverlayItem>): StaticOverlayItem => ({
    id: "item",
    name: "Item",
    enabled: true,
    assetKind: "image",
    sourceMode: "local-path",
    sourcePath: "",
    sourceUrl: "",
    fit: "fill",
    position: "center",
    width: 300,
    height: 300,
    opacity: 1,
    loop: true,
    backgroundTransparent: true,
    ...changes,
  });

  async function saveItems(items: StaticOverlayItem[]) {
    const doc = migrateVelmoState(await (await fetch(`${session.program.origin}/api/state?sid=${sid}`)).json());
    doc.staticOverlay.items = items;
    await send("PUT", `/api/state?sid=${sid}`, doc);
  }

  it("shows each kind of file at its place, and nothing for a missing file", async () => {
    mkdirSync(folder(), { recursive: true });
    const logo = Buffer.from(await (await fetch(`${session.program.origin}/velmo-logo.png`)).arrayBuffer());
    const animation = squareLottie([0.15, 0.55, 1]);
    writeFileSync(join(folder(), "logo.png"), logo);
    writeFileSync(join(folder(), "red.gif"), solidGif([230, 30, 40]));
    writeFileSync(join(folder(), "square.json"), JSON.stringify(animation));
    writeFileSync(join(folder(), "square.lottie"), dotLottie(animation));
    const path = (name: string) => join(folder(), name);
    await saveItems([
      item({ id: "logo", sourcePath: path("logo.png"), position: "top-left", fit: "contain" }),
      item({ id: "gif", assetKind: "gif", sourcePath: path("red.gif"), position: "bottom-right", width: 200, height: 100 }),
      item({ id: "json", assetKind: "lottie", sourcePath: path("square.json"), position: "center", width: 400, height: 400 }),
      item({ id: "dot", assetKind: "lottie", sourcePath: path("square.lottie"), position: "top-right", width: 400, height: 400, fit: "contain" }),
      item({ id: "gone", sourcePath: path("missing.png"), position: "center" }),
    ]);

    // Each item's box in screenshot pixels (half the stage's).
    const cases = [
      { id: "logo", box: { x: 0, y: 0, width: 150, height: 150 }, colour: undefined, min: 8000 },
      { id: "gif", box: { x: 440, y: 910, width: 100, height: 50 }, colour: [230, 30, 40] as [number, number, number], min: 4900 },
      { id: "json", box: { x: 170, y: 380, width: 200, height: 200 }, colour: [38, 140, 255] as [number, number, number], min: 25_000 },
      { id: "dot", box: { x: 340, y: 0, width: 200, height: 200 }, colour: [38, 140, 255] as [number, number, number], min: 25_000 },
    ];
    for (const c of cases) {
      const page = await session.browser.newPage({ viewport: { width: 540, height: 960 } });
      const requested: string[] = [];
      page.on("request", (r) => requested.push(r.url()));
      await page.goto(`${session.program.origin}/overlay/static?itemId=${c.id}&sid=${sid}`);
      await expect.poll(() => page.locator(`[data-item-id="${c.id}"]`).count()).toBe(1);
      let shot: Buffer = Buffer.alloc(0);
      await expect
        .poll(
          async () => {
            shot = await page.screenshot({ omitBackground: true });
            return countOpaquePixels(page, shot, { rect: c.box, colour: c.colour });
          },
          { timeout: 15_000 },
        )
        .toBeGreaterThan(c.min);
      const all = await countOpaquePixels(page, shot);
      const inside = await countOpaquePixels(page, shot, { rect: c.box });
      expect(all - inside, `${c.id} draws outside its box`).toBe(0);
      expect(await transparent(page)).toEqual(["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"]);
      // Players and their WebAssembly come from the program itself.
      expect(requested.filter((url) => !url.startsWith(session.program.origin))).toEqual([]);
      if (c.id === "dot") expect(requested).toContain(`${session.program.origin}/lottie/dotlottie-player.wasm`);
      await page.screenshot({ path: screenshotPath(`static-overlay-${c.id}`), omitBackground: true });
      await page.close();
    }

    // A missing file and an unknown item draw nothing at all.
    for (const id of ["gone", "nope"]) {
      const page = await open(`/overlay/static?itemId=${id}&sid=${sid}`);
      await page.waitForTimeout(1500);
      expect(await page.locator("img").count()).toBe(0);
      expect(await countOpaquePixels(page, await page.screenshot({ omitBackground: true }))).toBe(0);
      await page.close();
    }
  });

  it("refuses a file outside the data folder's assets and paints black when asked", async () => {
    writeFileSync(join(session.program.dataDir, "outside.gif"), solidGif([230, 30, 40]));
    await saveItems([
      item({ id: "outside", assetKind: "gif", sourcePath: join(session.program.dataDir, "outside.gif") }),
      item({ id: "black", assetKind: "gif", sourcePath: join(folder(), "red.gif"), width: 200, height: 200, backgroundTransparent: false }),
    ]);
    const outside = await open(`/overlay/static?itemId=outside&sid=${sid}`);
    await outside.waitForTimeout(1500);
    expect(await countOpaquePixels(outside, await outside.screenshot({ omitBackground: true }))).toBe(0);
    await outside.close();

    const black = await open(`/overlay/static?itemId=black&sid=${sid}`);
    let shot: Buffer = Buffer.alloc(0);
    await expect
      .poll(async () => {
        shot = await black.screenshot({ omitBackground: true });
        return countOpaquePixels(black, shot, { colour: [230, 30, 40] });
      })
      .toBeGreaterThan(9000);
    expect(await countOpaquePixels(black, shot, { colour: [0, 0, 0], tolerance: 2 })).toBeGreaterThan(500_000);
    await black.screenshot({ path: screenshotPath("static-overlay-black-background"), omitBackground: true });
    await black.close();
  });
});

describe("song request overlay", () => {
  it.each(["karaoke-queue", "velmo-playlist"])("shows the queue in the %s look", async (theme) => {
    // Room for more songs than the overlay lists.
    await send("PUT", "/api/preferences", { namespace: "app-rules", key: "song-request-playlist.maxList", value: 20 });
    await send("DELETE", "/api/song-requests");
    await send("PUT", "/api/song-requests/settings", { theme, visibleCount: 5, overlayTitle: "" });
    const page = await open("/overlay/song-request");
    await expect.poll(() => page.locator(`[data-look="${theme}"] [data-song-empty]`).count()).toBe(1);
    // The text counts once it is rendered visible (the page may still be revealing itself).
    await expect.poll(() => page.locator("[data-song-empty]").innerText(), { timeout: 10_000 }).toContain("Belum ada request lagu");
    await page.screenshot({ path: screenshotPath(`song-request-${theme}-empty`), omitBackground: true });

    const titles = ["Sial", "Komang", "Tak Segampang Itu", "Hati-Hati di Jalan", "Bertaut", "Runtuh", "Satu-Satu", "Lesung Pipi"];
    const ids: string[] = [];
    for (const [index, title] of titles.entries()) {
      const answer = await send("POST", "/api/song-requests", {
        title,
        artist: index % 2 ? "" : "Penyanyi",
        username: `viewer${index}`,
        displayName: `Viewer ${index}`,
      });
      ids.push(answer.item.id);
    }
    await send("PATCH", "/api/song-requests", { id: ids[0], action: "start" });

    await expect.poll(() => page.locator("[data-song-row]").count(), { timeout: 10_000 }).toBe(5);
    expect(await page.locator("[data-song-active]").innerText()).toContain("Sial");
    expect(await page.locator("[data-song-chip]").innerText()).toBe("7 antrean");
    expect(await page.locator("[data-song-overflow]").innerText()).toBe("+2 req lainnya");
    expect(await page.locator(".velmo-song-request").innerText()).toContain("REQUEST LAGU");
    expect(await transparent(page)).toEqual(["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"]);
    await page.waitForTimeout(1300); // the rows' spring and the glow
    const shot = await page.screenshot({ path: screenshotPath(`song-request-${theme}`), omitBackground: true });
    // Anchored at the bottom: the top of the stage stays empty.
    expect(await countOpaquePixels(page, shot, { rect: { x: 0, y: 0, width: 540, height: 200 } })).toBe(0);
    expect(await countOpaquePixels(page, shot)).toBeGreaterThan(40_000);
    await page.close();
  });
});
