import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { screenshotPath } from "./support/browser";
import { editDocument, post } from "./support/feed";
import { opaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();

/** Opens the follower alert and waits until its first answer (the history) has primed it. */
async function openFollower(query: string, width = 1080, height = 1920): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width, height } });
  const primed = page.waitForResponse((r) => r.url().includes("/api/tiktok/messages"));
  await page.goto(`${session.program.origin}/overlay/follow/alert?${query}`);
  await primed;
  await page.waitForTimeout(100);
  return page;
}

const testFollow = () => post(session.program.origin, "/api/tiktok/test", { target: "follow-alert" });

describe("follower alert in Chromium", () => {
  it.each(["minimal-purple", "kawaii-yellow", "dark-glass-heart", "pink-ribbon", "pastel-gradient"])(
    "shows the %s banner for a test follow",
    async (theme) => {
      const page = await openFollower(`theme=${theme}`);
      expect(await opaquePixels(page)).toBe(0);
      await testFollow();
      await expect.poll(() => page.locator(`.follower-alert-card.follower-alert-${theme}`).count(), { timeout: 5000 }).toBe(1);
      await page.waitForTimeout(800);
      expect(await page.locator(".follower-alert-copy h3").textContent()).toBe("FOLLOWER");
      expect(await page.locator(".follower-alert-copy p").textContent()).toBe("Terima kasih telah mengikuti!");
      const align = await page.locator(".follower-alert-copy").evaluate((e) => getComputedStyle(e).textAlign);
      expect(align).toBe(theme === "pink-ribbon" ? "center" : "start");
      const card = (await page.locator(".follower-alert-card").boundingBox())!;
      expect(card.width).toBeCloseTo(960, 0);
      expect(await opaquePixels(page)).toBeGreaterThan(50_000);
      await page.screenshot({
        path: screenshotPath(`follower-${theme}`),
        omitBackground: true,
        clip: { x: card.x - 40, y: card.y - 40, width: card.width + 80, height: card.height + 80 },
      });
      await page.close();
    },
  );

  it("lets the banner leave after its time, and a new follow replaces it", async () => {
    await editDocument(session.program.origin, (doc) => {
      doc.followerAlertOverlay.displaySeconds = 1;
      doc.followerAlertOverlay.animation = "pop";
    });
    const page = await openFollower("", 540, 960);
    await page.waitForTimeout(400); // the stored document
    await testFollow();
    const motion = page.locator(".follower-alert-motion");
    await expect.poll(() => motion.count(), { timeout: 5000 }).toBe(1);
    expect(await motion.evaluate((e) => getComputedStyle(e).animationName)).toBe("followerEnterPop");
    await expect.poll(() => motion.evaluate((e) => e.classList.contains("is-exiting")), { timeout: 5000 }).toBe(true);
    expect(await motion.evaluate((e) => getComputedStyle(e).animationName)).toBe("followerExitPop");
    await expect.poll(() => motion.count(), { timeout: 5000 }).toBe(0);
    expect(await opaquePixels(page)).toBe(0);
    await page.close();
  });
});

async function openBrand(preset: string, width = 540, height = 960): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width, height } });
  await page.goto(`${session.program.origin}/overlay/branding/focus?theme=${preset}`);
  await page.locator(".branding-focus-text").waitFor();
  return page;
}

/** What the brand layer says now: the current text, or what the search bar has typed. */
const brandText = (page: Page) =>
  page.evaluate(() => {
    const labelled = document.querySelector(".branding-focus-chars, .branding-focus-slot-text");
    if (labelled) return labelled.getAttribute("aria-label") ?? "";
    const typed = document.querySelector(".branding-focus-searchbar-text");
    if (typed) return typed.textContent ?? "";
    return document.querySelector(".branding-focus-scroll-item.is-next")?.textContent ?? "";
  });

describe("brand showcase in Chromium", () => {
  it.each([
    ["fade", "Follow @velmo"],
    ["blur", "Follow @velmo"],
    ["slide-up", "Follow @velmo"],
    ["slide-down", "Follow @velmo"],
    ["scale", "Follow @velmo"],
    ["pop", "Follow @velmo"],
    ["blur-slide", "Follow @velmo"],
    ["scrolling-text", "Like & Share"],
    ["searchbar-write", "Follow @velmo"],
    ["slot-machine-text", "Follow @velmo"],
  ])("cycles the texts with %s", async (preset, first) => {
    const page = await openBrand(preset);
    await page.waitForTimeout(preset === "slot-machine-text" ? 1200 : 900);
    expect(await brandText(page)).toBe(first);
    expect(await opaquePixels(page, screenshotPath(`brand-${preset}-540x960`))).toBeGreaterThan(1000);
    // Three seconds of showing, the leaving and the gap: the next text follows.
    await expect.poll(() => brandText(page), { timeout: 8000, interval: 100 }).not.toBe(first);
    await page.close();
  });

  it("fits long texts: 20 characters draw at 75.08 px on the stage", async () => {
    await editDocument(session.program.origin, (doc) => {
      doc.brandingFocusOverlay.texts = ["Jasa setup streamer!"];
    });
    const page = await openBrand("fade", 1080, 1920);
    await expect.poll(() => brandText(page)).toBe("Jasa setup streamer!");
    const size = await page.locator(".branding-focus-chars").evaluate((e) => parseFloat(getComputedStyle(e).fontSize));
    expect(size).toBeCloseTo(75.08, 1);
    await page.waitForTimeout(900);
    await page.screenshot({ path: screenshotPath("brand-long-text-1080x1920"), omitBackground: true });
    await page.close();
  });
});
