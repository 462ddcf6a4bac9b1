import { beforeEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath } from "./support/browser";
import { opaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

// The scenes and the WebGL hearts draw with pixi.js: software GL.
const session = startSessionPerFile({ webgl: true });

async function post(path: string, body: unknown = {}) {
  const response = await fetch(`${session.program.origin}${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  expect(response.ok).toBe(true);
}

/** Test entries come from a viewer named after the millisecond: a short wait makes each its own viewer. */
async function testEvents(bodies: Record<string, unknown>[]) {
  for (const body of bodies) {
    await post("/api/tiktok/test", body);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

const messagesAnswer = (page: Page, count: number) => {
  let answers = 0;
  return page.waitForResponse((r) => r.url().includes("/api/tiktok/messages") && ++answers === count, { timeout: 15_000 });
};

/** Opens an overlay and waits until its feed poller has primed (two answers: the page restarts it once the document loads). */
async function openOverlay(path: string): Promise<Page> {
  const page = await session.newPage({ viewport: { width: 540, height: 960 } });
  const primed = messagesAnswer(page, 2);
  await page.goto(`${session.program.origin}${path}`);
  await primed;
  return page;
}

beforeEach(async () => {
  await post("/api/tiktok/clear");
});

describe("scene boards", () => {
  it.each([
    ["like", "liker-gallery", "Liker Gallery"],
    ["like", "liker-orbit", "Liker Orbit"],
    ["like", "like-royal-stage", "Like Royal Stage"],
    ["gift", "gifter-gallery", "Gifter Gallery"],
    ["gift", "gifter-orbit", "Gifter Orbit"],
    ["gift", "gift-royal-stage", "Gift Royal Stage"],
  ])("the %s board %s draws the givers after test events", async (board, theme, label) => {
    const page = await openOverlay(`/overlay/${board}/leaderboard?theme=${theme}`);
    await page.locator(`canvas[aria-label="${label}"]`).waitFor({ timeout: 15_000 });
    await page.waitForTimeout(500);
    const idle = await opaquePixels(page);
    // Gallery and orbit draw nothing until someone counts; the royal stage shows its header.
    if (!theme.includes("royal")) expect(idle).toBe(0);
    const events =
      board === "like"
        ? [1, 400, 25, 1800, 90, 7].map((likeCount) => ({ target: "like-leaderboard", eventType: "like", likeCount }))
        : [1, 5, 100, 30, 2, 12].map((n) => ({ target: "gift-leaderboard", eventType: "gift", giftName: "Rose", giftCount: n, diamondCount: 3 }));
    await testEvents(events);
    // Software GL on a busy machine draws the entrances slowly.
    await expect.poll(() => opaquePixels(page), { timeout: 40_000 }).toBeGreaterThan(idle + 20_000);
    await page.waitForTimeout(2500); // cards and bubbles settle
    await page.screenshot({ path: screenshotPath(`leaderboard-${theme}`), omitBackground: true });
    await page.close();
  }, 120_000);

  it("draws the letter where a picture cannot load, and keeps drawing", async () => {
    const page = await session.newPage({ viewport: { width: 540, height: 960 } });
    await page.route("**/velmo-logo.png", (route) => route.abort());
    const primed = messagesAnswer(page, 2);
    await page.goto(`${session.program.origin}/overlay/gift/leaderboard?theme=gift-royal-stage`);
    await primed;
    await page.locator("canvas").waitFor({ timeout: 15_000 });
    await page.waitForTimeout(500);
    const idle = await opaquePixels(page);
    await testEvents([{ target: "gift-leaderboard", eventType: "gift", giftCount: 4, diamondCount: 5 }]);
    await expect.poll(() => opaquePixels(page), { timeout: 15_000 }).toBeGreaterThan(idle + 10_000);
    await page.waitForTimeout(2000);
    await page.screenshot({ path: screenshotPath("leaderboard-avatar-letter"), omitBackground: true });
    await page.close();
  });

  it("empties the scene when the feed is cleared", async () => {
    const page = await openOverlay("/overlay/like/leaderboard?theme=liker-gallery");
    await page.locator("canvas").waitFor({ timeout: 15_000 });
    await testEvents([{ target: "like-leaderboard", eventType: "like", likeCount: 50 }]);
    await expect.poll(() => opaquePixels(page), { timeout: 15_000 }).toBeGreaterThan(10_000);
    await post("/api/tiktok/clear");
    await expect.poll(() => opaquePixels(page), { timeout: 15_000 }).toBe(0);
    await page.close();
  });
});

const scores = (page: Page) => page.$$eval(".velmo-board-score b", (all) => all.map((b) => b.textContent));

describe("list boards", () => {
  it.each(["like-award-list", "neon-like-board", "glass-liker-list", "liker-champion-stack", "compact-like-scoreboard", "champion-stack"])(
    "the like board %s ranks the stored window",
    async (theme) => {
      // Likes received before the page opens count too; likes for another overlay do not.
      await testEvents([
        ...[30, 1200, 5, 75].map((likeCount) => ({ target: "like-leaderboard", eventType: "like", likeCount })),
        { target: "like-scatter", eventType: "like", likeCount: 9000 },
      ]);
      const page = await session.newPage({ viewport: { width: 540, height: 960 } });
      await page.goto(`${session.program.origin}/overlay/like/leaderboard?theme=${theme}`);
      await page.locator(".velmo-board").waitFor({ timeout: 15_000 });
      expect(await page.locator(".velmo-board-title").textContent()).toBe("LEADERBOARD LIKE");
      const champions = await page.$$eval(".velmo-board-champion-score", (all) => all.map((c) => c.textContent));
      expect([...champions, ...(await scores(page))]).toEqual(
        theme.includes("champion") ? ["1,200 likes", "75 likes", "30 likes", "5"] : ["1,200", "75", "30", "5"],
      );
      await page.waitForTimeout(600);
      await page.screenshot({ path: screenshotPath(`leaderboard-${theme}`), omitBackground: true });
      await page.close();
    },
  );

  it("keeps the stage transparent while nobody has counted, and never counts test gifts", async () => {
    await testEvents([{ target: "gift-leaderboard", eventType: "gift", giftCount: 3, diamondCount: 10 }]);
    for (const path of ["/overlay/like/leaderboard?theme=neon-like-board", "/overlay/gift/leaderboard?theme=neon-gift-board"]) {
      const page = await session.newPage({ viewport: { width: 540, height: 960 } });
      const answered = messagesAnswer(page, 2);
      await page.goto(`${session.program.origin}${path}`);
      await answered;
      expect(await page.locator(".velmo-board").count()).toBe(0);
      expect(await opaquePixels(page)).toBe(0);
      await page.close();
    }
  });

  it.each(["gift-award-list", "neon-gift-board", "glass-gifter-list", "gifter-champion-stack", "compact-gift-scoreboard"])(
    "the gift board %s ranks live gifts by diamonds x count",
    async (theme) => {
      // Live gifts reach the feed only from a live room, so the page gets the answer the program would give.
      const gift = (seq: number, username: string, diamondCount: number, giftCount: number) => ({
        id: `live-${seq}`,
        seq,
        eventType: "gift",
        username,
        displayName: username.replace("_", " "),
        avatar: "/velmo-logo.png",
        receivedAt: 1000 + seq,
        actions: { giftName: "Rose", giftCount, diamondCount },
      });
      const messages = [gift(1, "ana_a", 1, 10), gift(2, "bo_b", 99, 1), gift(3, "cy_c", 5, 3), gift(4, "ana_a", 1, 2000), gift(5, "di_d", 0, 7)];
      const page = await session.newPage({ viewport: { width: 540, height: 960 } });
      await page.route("**/api/tiktok/messages?since=0&events=gift", (route) =>
        route.fulfill({ json: { ok: true, messages, latestSeq: 5, clearSeq: 0 } }),
      );
      await page.goto(`${session.program.origin}/overlay/gift/leaderboard?theme=${theme}`);
      await page.locator(".velmo-board").waitFor({ timeout: 15_000 });
      expect(await page.locator(".velmo-board-title").textContent()).toBe("LEADERBOARD GIFT");
      const champions = await page.$$eval(".velmo-board-champion-score", (all) => all.map((c) => c.textContent));
      expect([...champions, ...(await scores(page))]).toEqual(
        theme.includes("champion") ? ["2,010 gifts", "99 gifts", "15 gifts", "7"] : ["2,010", "99", "15", "7"],
      );
      await page.waitForTimeout(600);
      await page.screenshot({ path: screenshotPath(`leaderboard-${theme}`), omitBackground: true });
      await page.close();
    },
  );
});

describe("like scatter", () => {
  const hearts = (page: Page, theme: string) =>
    theme === "love-float"
      ? page.locator(".velmo-like-heart").count()
      : page.locator(".velmo-like-scatter").evaluate((layer) => Number(layer.getAttribute("data-live-hearts") ?? 0));

  it.each([
    ["love-float", [4, 15, 18]],
    ["love-float-pixi", [4, 15, 18]],
    ["tiktok-original-hearts", [1, 5, 5]],
  ])("%s bursts follow the size table for 1, 120 and 200 likes", async (theme, sizes) => {
    const page = await openOverlay(`/overlay/like/scatter?theme=${theme}`);
    if (theme !== "love-float") await page.locator(".velmo-like-scatter-ready").waitFor({ timeout: 15_000 });
    expect(await opaquePixels(page)).toBe(0);
    for (const [index, likeCount] of [1, 120, 200].entries()) {
      await testEvents([{ target: "like-scatter", likeCount }]);
      await expect.poll(() => hearts(page, theme), { timeout: 10_000 }).toBe(sizes[index]);
      if (likeCount === 200) {
        // Page hearts are held a quarter into their run (fully opaque), whatever the machine's
        // speed; the WebGL ones are still spawning.
        await page.evaluate(() =>
          document.getAnimations().forEach((animation) => {
            animation.pause();
            animation.currentTime = Number(animation.effect?.getTiming().duration ?? 0) * 0.25;
          }),
        );
        await expect.poll(() => opaquePixels(page, screenshotPath(`like-scatter-${theme}`)), { timeout: 10_000 }).toBeGreaterThan(1000);
      }
      // A clear takes every heart away at once.
      await post("/api/tiktok/clear");
      await expect.poll(() => hearts(page, theme), { timeout: 10_000 }).toBe(0);
    }
    // Likes meant for another overlay make no hearts.
    await testEvents([{ target: "like-alert", likeCount: 50 }]);
    await page.waitForTimeout(1200);
    expect(await hearts(page, theme)).toBe(0);
    await page.close();
  });
});
