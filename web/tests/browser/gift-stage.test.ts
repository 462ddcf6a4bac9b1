// The 3D gift stage page on its own (simulator, live mode) and framed by the
// gift stage overlay, which feeds it the program's joins and gifts.
import { describe, expect, it } from "vitest";
import type { Frame, Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { screenshotPath } from "./support/browser";
import { editDocument, post } from "./support/feed";
import { countOpaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile({ webgl: true });
const sid = defaultDesktopSessionId;
const origin = () => session.program.origin;
const viewport = { width: 360, height: 640 };

async function open(path: string): Promise<Page> {
  const page = await session.newPage({ viewport });
  await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  await page.goto(`${origin()}${path}`);
  return page;
}

/** The crowd size and the shows started, read from the stage's status line. */
async function status(target: Page | Frame): Promise<{ crowd: number; shows: number }> {
  const text = (await target.locator("#hud-status").textContent()) ?? "";
  const match = /CROWD (\d+)\/200 • EVENTS (\d+)/.exec(text);
  return { crowd: Number(match?.[1] ?? -1), shows: Number(match?.[2] ?? -1) };
}

/** Pixels of a screenshot that are not the stage's dark background. */
async function drawnPixels(page: Page, name: string): Promise<number> {
  const png = await page.screenshot({ path: screenshotPath(name) });
  const all = await countOpaquePixels(page, png);
  const background = await countOpaquePixels(page, png, { colour: [3, 5, 22], tolerance: 12 });
  return all - background;
}

describe("gift stage page", () => {
  // Software GL on a busy machine draws the stage a frame or two a second, and
  // each screenshot waits for a frame: 30 s beside a few other files, over 60 s when
  // every core is busy.
  it("runs its simulator without live mode and crowns a new leader", async () => {
    const page = await open("/gift-stage-runtime/index.html");
    expect(await page.title()).toBe("Velmo LIVE Stage");
    await expect.poll(async () => (await status(page)).crowd, { timeout: 20_000, interval: 250 }).toBeGreaterThan(60);
    expect(await drawnPixels(page, "gift-stage-simulator")).toBeGreaterThan(20_000);
    // A gift worth more than anyone's makes a new leader, crowned in front of the camera.
    const pushed = await page.evaluate(() =>
      window.liveStage!.pushEvent({
        type: "gift",
        eventId: "test-crown",
        userId: "queen",
        displayName: "Queen Ayu",
        giftKey: "Galaxy",
        quantity: 3,
        value: 5000,
        actions: ["camera-zoom", "spin", "wings", "jump-high"],
      }),
    );
    expect(pushed).toBe(true);
    await page.waitForTimeout(1800);
    expect(await drawnPixels(page, "gift-stage-coronation")).toBeGreaterThan(20_000);
    await page.waitForTimeout(5000);
    await page.screenshot({ path: screenshotPath("gift-stage-after-coronation") });
    await page.close();
  }, 150_000);

  it("in live mode starts no simulator, and neither the keys nor simulated events reach it", async () => {
    const page = await open("/gift-stage-runtime/index.html?mode=live");
    expect(await page.evaluate(() => document.documentElement.classList.contains("live-input-only"))).toBe(true);
    await page.waitForTimeout(2500);
    expect((await status(page)).crowd).toBe(0);
    const joined = await page.evaluate(() =>
      window.liveStage!.pushEvent({ type: "viewer_join", eventId: "join-1", userId: "ana", displayName: "Ana" }),
    );
    expect(joined).toBe(true);
    await page.keyboard.press("1");
    await page.keyboard.press("r");
    await page.waitForTimeout(500);
    expect(await status(page)).toEqual({ crowd: 1, shows: 0 });
    expect(await page.evaluate(() => window.liveStage!.pushEvent({ type: "viewer_join", eventId: "join-1", userId: "ana" }))).toBe(false);
    await page.close();
  });
});

describe("gift stage overlay", () => {
  const testEvent = (body: Record<string, unknown>) => post(origin(), "/api/tiktok/test", body);

  async function openOverlay(): Promise<{ page: Page; stage: Frame }> {
    const page = await open(`/overlay/gift/stage?sid=${sid}`);
    const element = await page.waitForSelector('iframe[title="VELMO Gift Stage"]');
    const stage = (await element.contentFrame())!;
    // Attached once the stage is live-only; then the events it is fed are recorded.
    await expect.poll(() => stage.evaluate(() => window.liveStage?.__velmoLiveInputOnly === true), { timeout: 10_000 }).toBe(true);
    await stage.evaluate(() => {
      const seen: unknown[] = [];
      const stageObject = window.liveStage!;
      const push = stageObject.pushEvent;
      stageObject.pushEvent = (event) => {
        seen.push(event);
        return push(event);
      };
      (window as unknown as { seen: unknown[] }).seen = seen;
    });
    await page.waitForResponse((r) => r.url().includes("/api/tiktok/events"));
    return { page, stage };
  }

  const seen = (stage: Frame) =>
    stage.evaluate(() => (window as unknown as { seen: Array<Record<string, unknown>> }).seen.map((e) => [e.type, e.giftKey ?? "", e.actions ?? null]));

  // Software GL on a busy machine draws the stage a few frames a second, and
  // every key press waits for frames: the case takes 40 s on a quiet machine.
  it("feeds the stage test joins and gifts with their rule actions, and refuses simulated events", async () => {
    await editDocument(origin(), (doc) => {
      doc.giftStageOverlay.characterTheme = "forest";
    });
    // Sent before the overlay opened: never played.
    await testEvent({ target: "gift-stage-interactive", giftName: "Galaxy" });
    const { page, stage } = await openOverlay();
    expect(await page.locator('[aria-label="Gift Stage"] iframe').getAttribute("src")).toBe("/gift-stage-runtime/index.html?mode=live");
    expect(await stage.locator(".hud-status").isHidden()).toBe(true);

    await testEvent({ target: "gift-stage-interactive", giftName: "  rose " });
    await testEvent({ target: "gift-stage-interactive", giftName: "Mystery" });
    await testEvent({ target: "gift-alert", giftName: "Rose" });
    await testEvent({ target: "game-interactive", giftName: "Rose" });
    // Each stage test brings its viewer's join; the joins of one answer come before its gifts.
    const gifts = async () => (await seen(stage)).filter(([type]) => type === "gift");
    await expect.poll(gifts, { timeout: 20_000 }).toEqual([
      ["gift", "rose", ["camera-zoom"]],
      ["gift", "Mystery", ["camera-zoom", "jump-high"]],
    ]);
    expect((await seen(stage)).filter(([type]) => type === "viewer_join")).toHaveLength(2);
    // Two viewers on stage; the first show plays and the second waits for it (software GL draws
    // few frames a second, and the stage's clock advances at most 0.05 s a frame).
    await expect.poll(() => status(stage), { timeout: 20_000 }).toEqual({ crowd: 2, shows: 1 });

    // Simulated events and the simulator's keys do nothing on a live stage.
    const before = await status(stage);
    expect(await stage.evaluate(() => window.liveStage!.pushEvent({ type: "viewer_join", eventId: "sim-join-1", userId: "sim_001" }))).toBe(false);
    await stage.locator("body").press("1");
    await stage.locator("body").press("r");
    await page.waitForTimeout(600);
    expect(await status(stage)).toEqual(before);
    expect(await stage.locator("#hud-status").textContent()).toContain("FOREST");
    await page.waitForTimeout(1500);
    await page.screenshot({ path: screenshotPath("gift-stage-overlay") });
    await page.close();
  }, 150_000);
});
