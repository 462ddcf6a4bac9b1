import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { absenThemeIds } from "@/lib/alerts/absen-cards";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { giftAlertThemeIds, likeAlertThemeIds } from "@/lib/state/limits";
import { screenshotPath } from "./support/browser";
import { editDocument, post } from "./support/feed";
import { opaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();
const sid = defaultDesktopSessionId;

const testEvent = (target: string, options: Record<string, unknown> = {}) =>
  post(session.program.origin, "/api/tiktok/test", { target, ...options });

/** Stores the document with one section changed as given. */
const saveSection = (section: "giftAlertOverlay" | "likeAlertOverlay", changes: Record<string, unknown>) =>
  editDocument(session.program.origin, (doc) => {
    Object.assign(doc[section], changes);
  });

/** Opens an overlay on a 540 x 960 source and waits until its poller has handled the history. */
async function openOverlay(path: string): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width: 540, height: 960 } });
  const primed = page.waitForResponse((r) => r.url().includes("/api/tiktok/messages"));
  await page.goto(`${session.program.origin}${path}`);
  await primed;
  await page.waitForTimeout(300);
  return page;
}

const drawn = (page: Page) => opaquePixels(page);

describe("heart check-in and superfan cards", () => {
  it("a check-in shows one card on a transparent stage and leaves on time", async () => {
    const page = await openOverlay(`/overlay/absen/heart?sid=${sid}`);
    expect(await drawn(page)).toBe(0);
    await testEvent("absen-heart-me");
    const card = page.locator(".absen-card");
    await expect.poll(() => card.count(), { timeout: 5000 }).toBe(1);
    const seen = Date.now();
    await page.waitForTimeout(1200);
    expect(await drawn(page)).toBeGreaterThan(20_000);
    expect(await card.getAttribute("aria-label")).toBe("VELMO Test sudah absen");
    expect(await page.locator(".absen-theme-purple-pill").count()).toBe(1);
    // Leaves 4200 ms after it was seen and is gone 1040 ms later.
    await expect.poll(() => page.locator(".absen-card.is-leaving").count(), { timeout: 6000, interval: 50 }).toBe(1);
    expect(Date.now() - seen).toBeGreaterThan(3600);
    await expect.poll(() => card.count(), { timeout: 3000 }).toBe(0);
    expect(await drawn(page)).toBe(0);
    await page.close();
  });

  it("a second check-in replaces the first; the superfan overlay ignores check-ins", async () => {
    const heart = await openOverlay(`/overlay/chat/absen-alert?sid=${sid}&theme=comic-pop-art`);
    const superfan = await openOverlay(`/overlay/superfan?sid=${sid}&theme=gold-crown-vip`);
    await testEvent("absen-heart-me");
    await expect.poll(() => heart.locator(".absen-card").count(), { timeout: 5000 }).toBe(1);
    const first = await heart.locator(".absen-card").getAttribute("data-card-id");
    await heart.waitForTimeout(1500);
    await testEvent("absen-heart-me");
    await expect.poll(() => heart.locator(".absen-card.is-leaving").count(), { timeout: 3000, interval: 50 }).toBe(1);
    await expect
      .poll(async () => heart.locator(".absen-card:not(.is-leaving)").getAttribute("data-card-id", { timeout: 100 }).catch(() => null), {
        timeout: 4000,
        interval: 50,
      })
      .not.toBe(first);
    expect(await heart.locator(".absen-cp-title").textContent()).toBe("SUDAH ABSEN!");
    expect(await superfan.locator(".absen-card").count()).toBe(0);

    await testEvent("superfan-overlay");
    await expect.poll(() => superfan.locator(".absen-card").count(), { timeout: 5000 }).toBe(1);
    expect(await superfan.locator(".absen-card").getAttribute("aria-label")).toBe("VELMO Test bergabung sebagai Superfan");
    expect(await superfan.locator(".absen-panel-kicker").textContent()).toBe("VIP - Terima kasih!");
    await heart.close();
    await superfan.close();
  });

  it.each(absenThemeIds.flatMap((theme) => [["absen/heart", theme] as const, ["superfan", theme] as const]))(
    "gallery: /overlay/%s in %s",
    async (route, theme) => {
      const page = await openOverlay(`/overlay/${route}?sid=${sid}&theme=${theme}`);
      await testEvent(route === "superfan" ? "superfan-overlay" : "absen-heart-me");
      await expect.poll(() => page.locator(`.absen-theme-${theme}`).count(), { timeout: 5000 }).toBe(1);
      await page.waitForTimeout(1400);
      await page.screenshot({ path: screenshotPath(`alert-${route.replace("/", "-")}-${theme}`), omitBackground: true });
      await page.close();
    },
  );
});

describe("gift showcase", () => {
  it("gives every viewer's gift a card in the list and leaves 5 s after the gift", async () => {
    await saveSection("giftAlertOverlay", { themeId: "premium-neon-banner" });
    const page = await openOverlay(`/overlay/gift/alert?sid=${sid}`);
    expect(await drawn(page)).toBe(0);
    // Every test event comes from another test viewer, so each is its own card.
    for (let i = 0; i < 3; i++) await testEvent("gift-alert", { giftName: "Rose", giftId: "5655", giftCount: 3, diamondCount: 1 });
    await expect.poll(() => page.locator(".gift-card").count(), { timeout: 5000 }).toBe(3);
    expect(await page.locator(".gift-card .gift-count-value").first().textContent()).toBe("x3");
    expect(await page.locator(".gift-card").first().getAttribute("aria-label")).toBe("VELMO Test sent Rose x3");
    const seen = Date.now();
    await page.waitForTimeout(900);
    expect(await drawn(page)).toBeGreaterThan(10_000);
    await page.screenshot({ path: screenshotPath("alert-gift-list-premium-neon-banner"), omitBackground: true });
    await expect.poll(() => page.locator(".gift-card").count(), { timeout: 9000 }).toBe(0);
    expect(Date.now() - seen).toBeGreaterThan(4500);
    expect(await drawn(page)).toBe(0);
    await page.close();
  });

  it("a gift above the role threshold takes the role's theme; a single theme swaps cards", async () => {
    await saveSection("giftAlertOverlay", {
      themeId: "arcade-tall-card",
      giftShowcaseRoles: {
        enabled: true,
        rules: [
          { id: "low", enabled: true, minCoin: 1, maxCoin: 100, themeId: "arcade-tall-card" },
          { id: "high", enabled: true, minCoin: 101, maxCoin: 999999, themeId: "golden-thankyou-showcase" },
        ],
      },
    });
    const page = await openOverlay(`/overlay/gift/alert?sid=${sid}`);
    await testEvent("gift-alert", { giftName: "Rose", giftId: "5655", giftCount: 1, diamondCount: 1 });
    await expect.poll(() => page.locator(".gift-theme-arcade-tall-card").count(), { timeout: 5000 }).toBe(1);
    await testEvent("gift-alert", { giftName: "Lion", giftId: "6369", giftCount: 1, diamondCount: 29999 });
    await expect.poll(() => page.locator(".gift-theme-golden-thankyou-showcase").count(), { timeout: 5000 }).toBe(1);
    // The first card (another gift, so another key) leaves in the same place.
    await expect.poll(() => page.locator(".gift-card.is-leaving").count(), { timeout: 2000, interval: 50 }).toBe(1);
    await expect.poll(() => page.locator(".gift-card").count(), { timeout: 3000 }).toBe(1);
    await page.waitForTimeout(1200);
    await page.screenshot({ path: screenshotPath("alert-gift-role-golden"), omitBackground: true });
    await saveSection("giftAlertOverlay", { themeId: "premium-neon-banner", giftShowcaseRoles: { enabled: false, rules: [] } });
    await page.close();
  });

  it.each(giftAlertThemeIds)("gallery: the gift showcase in %s", async (theme) => {
    const page = await openOverlay(`/overlay/gift/alert?sid=${sid}&theme=${theme}`);
    const users = theme === "arcade-tall-card" || theme === "golden-thankyou-showcase" ? 1 : 3;
    for (let i = 0; i < users; i++) {
      await testEvent("gift-alert", { giftName: ["Rose", "Lion", "Galaxy"][i], giftId: String(5655 + i), giftCount: 1 + i * 4, diamondCount: 1 });
    }
    await expect.poll(() => page.locator(`.gift-theme-${theme}`).count(), { timeout: 5000 }).toBe(users);
    await page.waitForTimeout(1400);
    await page.screenshot({ path: screenshotPath(`alert-gift-${theme}`), omitBackground: true });
    await page.close();
  });
});

describe("like alert", () => {
  it("a viewer crossing a milestone gets one banner that leaves after the display time", async () => {
    await saveSection("likeAlertOverlay", {
      milestones: [{ id: "m100", minLikes: 100, themeId: "neon-streak", animation: "neonCyber" }],
      displaySeconds: 2,
      showConfetti: true,
      confettiStyle: "burst",
    });
    const page = await openOverlay(`/overlay/like/alert?sid=${sid}`);
    expect(await drawn(page)).toBe(0);
    await testEvent("like-alert", { likeCount: 60 });
    await page.waitForTimeout(1200);
    expect(await page.locator(".like-alert-card").count()).toBe(0);
    await testEvent("like-alert", { likeCount: 60 });
    // Each test event is another viewer (new user name), so neither reaches 100.
    await page.waitForTimeout(1200);
    expect(await page.locator(".like-alert-card").count()).toBe(0);
    await testEvent("like-alert", { likeCount: 150 });
    await expect.poll(() => page.locator(".like-alert-card").count(), { timeout: 5000 }).toBe(1);
    expect(await page.locator(".like-alert-count").textContent()).toBe("150 LIKE");
    await page.waitForTimeout(700);
    expect(await drawn(page)).toBeGreaterThan(10_000);
    await page.screenshot({ path: screenshotPath("alert-like-confetti-burst"), omitBackground: true });
    await expect.poll(() => page.locator(".like-alert-slot.is-leaving").count(), { timeout: 4000, interval: 50 }).toBe(1);
    await expect.poll(() => page.locator(".like-alert-card").count(), { timeout: 2000 }).toBe(0);
    await page.close();
  });

  it("a newer banner replaces the shown one after it has left", async () => {
    await saveSection("likeAlertOverlay", {
      milestones: [{ id: "m100", minLikes: 100, themeId: "gold-classic", animation: "popup" }],
      displaySeconds: 6,
      showConfetti: false,
    });
    const page = await openOverlay(`/overlay/like/alert?sid=${sid}`);
    await testEvent("like-alert", { likeCount: 120 });
    await expect.poll(() => page.locator(".like-alert-card").count(), { timeout: 5000 }).toBe(1);
    const first = await page.locator(".like-alert-handle").textContent();
    await page.waitForTimeout(1100); // a new viewer name (the test viewer is named by the clock)
    await testEvent("like-alert", { likeCount: 130 });
    await expect.poll(() => page.locator(".like-alert-slot.is-leaving").count(), { timeout: 3000, interval: 30 }).toBe(1);
    await expect.poll(() => page.locator(".like-alert-slot:not(.is-leaving)").count(), { timeout: 2000, interval: 30 }).toBe(1);
    expect(await page.locator(".like-alert-count").textContent()).toBe("130 LIKE");
    expect(await page.locator(".like-alert-handle").textContent()).not.toBe(first);
    await page.close();
  });

  it.each(likeAlertThemeIds)("gallery: the like alert in %s", async (theme) => {
    await saveSection("likeAlertOverlay", {
      milestones: [{ id: "m100", minLikes: 100, themeId: theme, animation: "popup" }],
      displaySeconds: 10,
      showConfetti: theme === "pop-confetti",
      confettiStyle: "supernova",
    });
    const page = await openOverlay(`/overlay/like/alert?sid=${sid}`);
    await testEvent("like-alert", { likeCount: 1234 });
    await expect.poll(() => page.locator(`.like-theme-${theme}`).count(), { timeout: 5000 }).toBe(1);
    await page.waitForTimeout(900);
    await page.screenshot({ path: screenshotPath(`alert-like-${theme}`), omitBackground: true });
    await page.close();
  });
});
