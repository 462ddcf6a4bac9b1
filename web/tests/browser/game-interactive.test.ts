// The two-sided gift game overlay against the real program: its gifts become
// power posts, and it draws the game service's phases, bars, countdown and
// winner.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { screenshotPath } from "./support/browser";
import { editDocument, post } from "./support/feed";
import { countOpaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile({ webgl: true });
const sid = defaultDesktopSessionId;
const origin = () => session.program.origin;

const gift = (giftName: string) => post(origin(), "/api/tiktok/test", { target: "game-interactive", giftName, diamondCount: 1 });
const control = (action: string) => post(origin(), "/api/game/control", { sid, action });
const gameState = async () => (await (await fetch(`${origin()}/api/game/state?sid=${sid}`)).json()) as Record<string, unknown>;

// The stage is drawn at its design size 1180 x 620 inside a margin of 16 px.
const viewport = { width: 1212, height: 652 };
// The band of the beams' white cores, below the idle phase's texts.
const beamBand = { x: 16 + 324, y: 16 + 299, width: 540, height: 22 };

async function openGame(): Promise<Page> {
  const page = await session.newPage({ viewport });
  // Nothing leaves the machine.
  await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  const pushed = page.waitForRequest(
    (r) => r.url().endsWith("/api/game/state") && r.method() === "POST" && (r.postData() ?? "").includes('"fixedPercent":30'),
  );
  const primed = page.waitForResponse((r) => r.url().includes("/api/tiktok/events"));
  await page.goto(`${origin()}/overlay/game/interactive?sid=${sid}`);
  await Promise.all([pushed, primed]);
  return page;
}

const phaseOf = (page: Page) => page.locator(".velmo-game-interactive").getAttribute("data-phase");
const beamCores = async (page: Page, name: string) =>
  countOpaquePixels(page, await page.screenshot({ omitBackground: true, path: screenshotPath(name) }), {
    rect: beamBand,
    colour: [255, 255, 255],
  });

describe("interactive game overlay", () => {
  it("posts matching gifts, draws every phase and never counts gifts sent before Start", async () => {
    await editDocument(origin(), (doc) => {
      const game = doc.gameInteractiveOverlay;
      game.contestants.left.displayName = "Tornado";
      game.contestants.right.displayName = "Comet";
      game.giftRules = [
        { id: "left-rose", giftId: "", giftName: "Rose", side: "left", percentPerCoin: 1, fixedPercent: 30, maxGainPercent: 50 },
        { id: "right-donut", giftId: "", giftName: "Doughnut", side: "right", percentPerCoin: 1, fixedPercent: 20, maxGainPercent: 50 },
      ];
      game.autoResetSeconds = 0;
      game.countdownSeconds = 10;
    });
    await control("reset");
    // Sent before the page opened: history, never posted.
    await gift("Rose");
    await gift("Rose");
    const page = await openGame();

    await expect.poll(() => page.locator('.velmo-game-phase[data-phase="idle"]').textContent(), { timeout: 15_000 }).toBe("ReadyStart Match dari dashboard");
    // The flags are pictures carried with the pages.
    const flags = page.locator(".velmo-game-panel img");
    await expect.poll(() => flags.evaluateAll((images) => images.map((i) => (i as HTMLImageElement).naturalWidth > 0)), { timeout: 15_000 }).toEqual([true, true]);
    expect(await flags.evaluateAll((images) => images.map((i) => new URL((i as HTMLImageElement).src).pathname))).toEqual(["/flags/pt.svg", "/flags/ar.svg"]);
    const idleCores = await beamCores(page, "game-interactive-idle");

    const startedAt = Date.now();
    await control("start");
    // The match counts down the configured 10 s from Start, and the page shows
    // what is left of it (a busy machine may show the phase a few seconds late).
    const endsAt = Number((await gameState()).countdownEndsAt);
    expect(endsAt - startedAt).toBeGreaterThanOrEqual(10_000);
    expect(endsAt - startedAt).toBeLessThanOrEqual(10_000 + (Date.now() - startedAt));
    await expect.poll(() => phaseOf(page), { timeout: 15_000 }).toBe("countdown");
    const seconds = Number(await page.locator(".velmo-game-countdown").textContent());
    expect(seconds).toBeGreaterThanOrEqual(Math.floor((endsAt - Date.now()) / 1000));
    expect(seconds).toBeLessThanOrEqual(10);
    await page.screenshot({ path: screenshotPath("game-interactive-countdown"), omitBackground: true });
    // The gifts from before are not replayed into the new match.
    await page.waitForTimeout(1500);
    expect((await gameState()).leftPower).toBe(0);

    await control("skipCountdown");
    await expect.poll(() => phaseOf(page), { timeout: 15_000 }).toBe("battle");
    await gift("Rose");
    await gift("Doughnut");
    await expect.poll(() => page.locator(".velmo-game-percent").allTextContents(), { timeout: 15_000 }).toEqual(["30%", "20%"]);
    await expect.poll(() => page.locator(".velmo-game-last-hit").textContent(), { timeout: 15_000 }).toBe("+20% Doughnut");
    // In battle the beams' white cores light up (they only glimmer while idle);
    // a busy machine draws the next frames late. About 600 to 1000 core pixels
    // idle, 4400 to 4900 in battle.
    await expect.poll(() => beamCores(page, "game-interactive-battle"), { timeout: 15_000 }).toBeGreaterThan(idleCores + 2000);
    const bar = await page.locator(".velmo-game-panel-left .velmo-game-bar").boundingBox();
    expect(bar?.width).toBeGreaterThan(80);

    await gift("Rose");
    await gift("Rose");
    await gift("Rose");
    await expect.poll(() => phaseOf(page), { timeout: 8000 }).toBe("winner");
    expect(await page.locator(".velmo-game-winner").textContent()).toBe("Tornado");
    expect(await page.locator(".velmo-game-score").textContent()).toBe("1Score0");
    expect(await page.locator(".velmo-game-confetti span").count()).toBe(80);
    await page.waitForTimeout(800);
    await page.screenshot({ path: screenshotPath("game-interactive-winner"), omitBackground: true });

    // A gift during "winner" is posted and ignored; it is not replayed once a new
    // match starts. (The page takes it on its next pass over the feed, which a
    // busy machine may delay by seconds.)
    const answered = page.waitForResponse(
      (r) => r.url().endsWith("/api/game/power") && (r.request().postData() ?? "").includes('"label":"Doughnut"'),
      { timeout: 15_000 },
    );
    await gift("Doughnut");
    await answered;
    expect((await gameState()).rightPower).toBe(20);
    await control("start");
    await control("skipCountdown");
    await expect.poll(() => phaseOf(page), { timeout: 15_000 }).toBe("battle");
    await page.waitForTimeout(2000);
    const fresh = await gameState();
    expect([fresh.leftPower, fresh.rightPower, fresh.leftScore]).toEqual([0, 0, 1]);
    await page.close();
  });
});
