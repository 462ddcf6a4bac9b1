import { expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath } from "./support/browser";
import { countOpaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

// The scene previews and the WebGL hearts draw with pixi.js: software GL.
const session = startSessionPerFile({ webgl: true });

/** Pixels of the preview box that differ from its plain background (#111712). */
async function drawnPixels(page: Page, id: string, path?: string): Promise<number> {
  const png = await page.locator(`[data-preview="${id}"]`).screenshot({ path });
  const all = await countOpaquePixels(page, png);
  return all - (await countOpaquePixels(page, png, { colour: [0x11, 0x17, 0x12], tolerance: 8 }));
}

async function openPreviews(): Promise<{ page: Page; feedRequests: () => number }> {
  const page = await session.newPage({ viewport: { width: 1000, height: 700 } });
  let asked = 0;
  page.on("request", (request) => {
    if (request.url().includes("/api/tiktok/messages")) asked += 1;
  });
  await page.goto(`${session.program.origin}/dev/board-previews`);
  return { page, feedRequests: () => asked };
}

it("draws every scene preview from its own sample feed, in the studio's 1280 x 720 stage", async () => {
  const { page, feedRequests } = await openPreviews();
  for (const [id, label] of [
    ["gifter-gallery", "Gifter Gallery"],
    ["gifter-orbit", "Gifter Orbit"],
    ["gift-royal-stage", "Gift Royal Stage"],
    ["liker-gallery", "Liker Gallery"],
    ["liker-orbit", "Liker Orbit"],
    ["like-royal-stage", "Like Royal Stage"],
  ]) {
    await page.locator(`[data-preview-choice="${id}"]`).click();
    const canvas = page.locator(`[data-preview="${id}"] canvas[aria-label="${label}"]`);
    await canvas.waitFor({ timeout: 15_000 });
    // The canvas follows the stage, not the scaled box.
    expect(await canvas.evaluate((c: HTMLCanvasElement) => [c.clientWidth, c.clientHeight])).toEqual([1280, 720]);
    // The first sample events reach the scene within about a second and a half.
    await expect.poll(() => drawnPixels(page, id), { timeout: 15_000 }).toBeGreaterThan(30_000);
    await page.waitForTimeout(4000); // more samples come in and the cards settle
    await drawnPixels(page, id, screenshotPath(`board-preview-${id}`));
  }
  expect(feedRequests()).toBe(0);
  await page.close();
}, 180_000);

it("draws the list board previews at once and turns their leaders every 2.2 s", async () => {
  const { page, feedRequests } = await openPreviews();
  for (const [id, title] of [
    ["neon-gift-board", "LEADERBOARD GIFT"],
    ["liker-champion-stack", "LEADERBOARD LIKE"],
  ]) {
    await page.locator(`[data-preview-choice="${id}"]`).click();
    const box = page.locator(`[data-preview="${id}"]`);
    await expect.poll(() => box.locator(".velmo-board-title").textContent()).toBe(title);
    expect(await box.locator(".velmo-board-name").count()).toBe(10);
    const leader = () => box.locator(".velmo-board-name").first().textContent();
    const first = await leader();
    await expect.poll(leader, { timeout: 5000 }).not.toBe(first);
    // The board, taller than the stage, is drawn whole inside it.
    const [stage, board] = await Promise.all([box.boundingBox(), box.locator(".velmo-board").boundingBox()]);
    expect(board!.y).toBeGreaterThanOrEqual(stage!.y - 1);
    expect(board!.y + board!.height).toBeLessThanOrEqual(stage!.y + stage!.height + 1);
    await drawnPixels(page, id, screenshotPath(`board-preview-${id}`));
  }
  expect(feedRequests()).toBe(0);
  await page.close();
});

it("fires the heart previews at once and again on the studio's signal", async () => {
  const { page, feedRequests } = await openPreviews();
  // The page's first screenshot is slow: take it before the hearts fly.
  await page.screenshot();
  await page.locator('[data-preview-choice="love-float"]').click();
  const hearts = page.locator('[data-preview="love-float"] .velmo-like-heart');
  // 24 sample likes: four hearts.
  await expect.poll(() => hearts.count()).toBe(4);
  // Held a quarter into their run (fully opaque) while the screenshot is taken.
  await page.evaluate(() =>
    document.getAnimations().forEach((animation) => {
      animation.pause();
      animation.currentTime = Number(animation.effect?.getTiming().duration ?? 0) * 0.25;
    }),
  );
  expect(await drawnPixels(page, "love-float", screenshotPath("heart-preview-love-float"))).toBeGreaterThan(1500);
  // The studio's signal fires a new burst of four.
  await hearts.evaluateAll((shown) => shown.forEach((heart) => heart.setAttribute("data-seen", "")));
  await page.locator("[data-preview-fire]").click();
  await expect.poll(() => page.locator('[data-preview="love-float"] .velmo-like-heart:not([data-seen])').count()).toBe(4);

  for (const id of ["love-float-pixi", "tiktok-original-hearts"]) {
    await page.locator(`[data-preview-choice="${id}"]`).click();
    const host = page.locator(`[data-preview="${id}"] .velmo-like-scatter`);
    await host.locator("canvas").waitFor({ timeout: 15_000 });
    // The burst that came before the renderer was ready is spawned once it is.
    await expect.poll(() => host.getAttribute("data-live-hearts"), { timeout: 15_000 }).not.toBeNull();
    // The hearts cross the small stage within a second: each look fires again until a screenshot holds them.
    await expect
      .poll(
        async () => {
          await page.locator("[data-preview-fire]").click();
          await page.waitForTimeout(250);
          return drawnPixels(page, id, screenshotPath(`heart-preview-${id}`));
        },
        { timeout: 20_000 },
      )
      .toBeGreaterThan(500);
  }
  expect(feedRequests()).toBe(0);
  expect(await page.evaluate(() => document.documentElement.classList.contains("velmo-overlay-document"))).toBe(false);
  await page.close();
}, 120_000);
