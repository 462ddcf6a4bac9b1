import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath } from "./support/browser";
import { editDocument, post } from "./support/feed";
import { opaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

/** Opens a welcome route and waits until its first answer (the history) has primed it. */
async function openWelcome(query: string, width = 540, height = 960, route = "/overlay/join"): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width, height } });
  const primed = page.waitForResponse((r) => r.url().includes("/api/tiktok/joins"));
  await page.goto(`${session.program.origin}${route}?${query}`);
  await primed;
  await page.waitForTimeout(100);
  return page;
}

const testJoin = () => post(session.program.origin, "/api/tiktok/test", { target: "join-info" });
const cards = (page: Page, extra = "") => page.locator(`.join-particle-item${extra}`).count();

/** The bubbles' boxes on the page. */
const bubbleBoxes = (page: Page) =>
  page.$$eval(".join-particle-item:not(.join-particle-exiting) .join-particle-bubble", (all) =>
    all.map((b) => {
      const r = b.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }),
  );

function overlapArea(boxes: { left: number; top: number; right: number; bottom: number }[]): number {
  let area = 0;
  for (let i = 0; i < boxes.length; i++)
    for (let j = i + 1; j < boxes.length; j++) {
      const w = Math.min(boxes[i].right, boxes[j].right) - Math.max(boxes[i].left, boxes[j].left);
      const h = Math.min(boxes[i].bottom, boxes[j].bottom) - Math.max(boxes[i].top, boxes[j].top);
      if (w > 0 && h > 0) area += w * h;
    }
  return area;
}

describe("welcome alert in Chromium", () => {
  it.each([
    ["floating-animation-horizontal", 3500],
    ["floating-bubble-list", 2500],
    ["slide-right", 1200],
    ["confetti-multi", 1200],
    ["rain-effect", 1500],
    ["random-flicker-pop", 900],
  ])("draws a test join with %s on a transparent stage", async (animation, settleMs) => {
    for (const [width, height] of [
      [540, 960],
      [1080, 1920],
    ]) {
      const page = await openWelcome(`joinAnimation=${animation}`, width, height);
      expect(await opaquePixels(page)).toBe(0);
      await testJoin();
      await expect.poll(() => cards(page), { timeout: 5000 }).toBe(1);
      await page.waitForTimeout(settleMs);
      const drawn = await opaquePixels(page, screenshotPath(`welcome-${animation}-${width}x${height}`));
      expect(drawn).toBeGreaterThan(width === 540 ? 800 : 3000);
      await page.close();
    }
  });

  it("shows one single card at a time: a new join lets the shown card leave, and cards go after their time", async () => {
    const page = await openWelcome("joinAnimation=right-in-left-out");
    await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(1);
    const first = await page.locator(".join-particle-item").getAttribute("data-particle-id");
    await testJoin();
    // The leaving card runs its exit to the left for 420 ms.
    const exit = () =>
      page.evaluate(() => {
        const leaving = document.querySelector(".join-particle-exiting");
        return leaving ? getComputedStyle(leaving).animationName : "";
      });
    await expect.poll(exit, { timeout: 5000, interval: 50 }).toBe("joinExitLeft");
    await expect.poll(() => page.locator(".join-particle-item").getAttribute("data-particle-id"), { timeout: 3000 }).not.toBe(first);
    expect(await cards(page)).toBe(1);
    // 5 s of the default particle time, 300 ms after it the card is gone.
    await expect.poll(() => cards(page), { timeout: 8000 }).toBe(0);
    await page.close();
  });

  it.each(["random-flicker-pop", "confetti-multi", "meteor-shower-multi"])("places five %s cards apart from each other", async (animation) => {
    const page = await openWelcome(`joinAnimation=${animation}`);
    for (let i = 0; i < 5; i++) await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(5);
    await page.waitForTimeout(900);
    const boxes = await bubbleBoxes(page);
    expect(boxes).toHaveLength(5);
    expect(overlapArea(boxes)).toBe(0);
    await opaquePixels(page, screenshotPath(`welcome-${animation}-five-540x960`));
    await page.close();
  });

  it("keeps at most five flicker cards and lets them go after their time", async () => {
    const page = await openWelcome("joinAnimation=random-flicker-pop");
    for (let i = 0; i < 5; i++) await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(5);
    await testJoin();
    await expect.poll(() => cards(page, ".join-particle-exiting"), { timeout: 5000 }).toBeGreaterThanOrEqual(1);
    expect(await cards(page, ":not(.join-particle-exiting)")).toBeLessThanOrEqual(5);
    await expect.poll(() => cards(page), { timeout: 9000 }).toBe(0);
    await page.close();
  });

  it("empties on a feed clear and takes the next join", async () => {
    const page = await openWelcome("joinAnimation=floating-bubble-list");
    await testJoin();
    await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(2);
    await post(session.program.origin, "/api/tiktok/clear");
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(0);
    await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(1);
    await page.close();
  });

  it("ignores test entries meant for other pages", async () => {
    const page = await openWelcome("joinAnimation=fade-in");
    await post(session.program.origin, "/api/tiktok/test", { target: "viewer-counter" });
    await post(session.program.origin, "/api/tiktok/test", { target: "chat-box" });
    await page.waitForTimeout(1500);
    expect(await cards(page)).toBe(0);
    await page.close();
  });

  it("picks the keyframes by class", async () => {
    const page = await openWelcome("joinAnimation=fade-in");
    const looks = await page.evaluate(() => {
      const layer = document.querySelector(".join-floating-layer")!;
      const look = (classes: string) => {
        const item = document.createElement("div");
        item.className = `join-particle-item ${classes}`;
        item.innerHTML = '<div class="join-particle-sway"><div class="join-particle-bubble join-bubble"></div></div>';
        layer.append(item);
        const style = getComputedStyle(item);
        const result = [style.animationName, style.animationDuration, style.animationTimingFunction].join(" ");
        item.remove();
        return result;
      };
      return {
        confetti: look("join-particle-item-card join-animation-confetti"),
        confettiMulti: look("join-animation-confetti join-animation-multi"),
        meteorMulti: look("join-animation-meteor-shower join-animation-multi"),
        exitRightInLeftOut: look("join-particle-item-card join-animation-right-in-left-out join-particle-exiting"),
        exitLeftInRightOut: look("join-particle-item-card join-animation-left-in-right-out join-particle-exiting"),
        exitSupernovaMulti: look("join-animation-supernova join-animation-multi join-particle-exiting"),
        rain: look("join-animation-rain-effect join-animation-multi"),
        flicker: look("join-animation-random-flicker-pop join-animation-multi"),
        stream: look(""),
      };
    });
    expect(looks).toEqual({
      confetti: "joinCardConfetti 8s cubic-bezier(0.16, 1, 0.3, 1)",
      confettiMulti: "joinCardConfettiMulti 8s cubic-bezier(0.16, 1, 0.3, 1)",
      meteorMulti: "joinCardMeteorShowerMulti 8s cubic-bezier(0.16, 1, 0.3, 1)",
      exitRightInLeftOut: "joinExitLeft 0.42s cubic-bezier(0.4, 0, 0.2, 1)",
      exitLeftInRightOut: "joinExitRight 0.42s cubic-bezier(0.4, 0, 0.2, 1)",
      exitSupernovaMulti: "joinExitSupernovaMulti 0.42s cubic-bezier(0.4, 0, 0.2, 1)",
      rain: "joinCardRainEffect 8s linear",
      flicker: "joinCardRandomFlickerPop 0.36s cubic-bezier(0.16, 1, 0.3, 1)",
      stream: "joinParticleRise 8s linear",
    });
    await page.close();
  });

  it("runs every card 2.4 s without sway under reduced motion", async () => {
    const page = await openWelcome("joinAnimation=floating-bubble-list");
    await page.emulateMedia({ reducedMotion: "reduce" });
    await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(1);
    const look = await page.evaluate(() => ({
      item: getComputedStyle(document.querySelector(".join-particle-item")!).animationDuration,
      bubble: getComputedStyle(document.querySelector(".join-particle-bubble")!).animationDuration,
      sway: getComputedStyle(document.querySelector(".join-particle-sway")!).animationName,
    }));
    expect(look).toEqual({ item: "2.4s", bubble: "2.4s", sway: "none" });
    await page.close();
  });

  it.each(["glass", "neon", "sticker", "join-card"])("draws the %s bubble with the level gem", async (template) => {
    await editDocument(session.program.origin, (doc) => {
      doc.joinOverlay.visibleFields.badgeLevelUser = true;
    });
    const page = await openWelcome(`theme=${template}&joinAnimation=fade-in`, 1080, 1920);
    await page.waitForTimeout(300); // the stored document
    await testJoin();
    await expect.poll(() => cards(page), { timeout: 5000 }).toBe(1);
    await page.waitForTimeout(1200);
    const bubble = page.locator(".join-particle-bubble");
    expect(await bubble.getAttribute("class")).toContain(`join-bubble-${template}`);
    expect(await page.locator(".join-level-badge").getAttribute("aria-label")).toBe("Level user 8");
    expect(await page.locator(".join-level-gem").count()).toBe(1);
    const box = (await bubble.boundingBox())!;
    await page.screenshot({
      path: screenshotPath(`welcome-bubble-${template}`),
      omitBackground: true,
      clip: { x: box.x - 40, y: box.y - 40, width: box.width + 80, height: box.height + 80 },
    });
    await page.close();
  });
});
