import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { screenshotPath } from "./support/browser";
import { editDocument, post } from "./support/feed";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();
const sid = defaultDesktopSessionId;

/** Stores the document with the first chat overlay changed as given. */
async function saveChatList(origin: string, changes: Record<string, unknown>) {
  await editDocument(origin, (doc) => {
    doc.overlays[0] = { ...doc.overlays[0], ...changes };
  });
}

/**
 * Opens the chat overlay and waits until it has handled its first answer (the
 * history): two answers have arrived, so the poller restarted when the
 * document loaded has primed too.
 */
async function openChat(origin: string, width: number, height: number): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width, height } });
  let answers = 0;
  const primed = page.waitForResponse((r) => r.url().includes("/api/tiktok/messages") && ++answers === 2);
  await page.goto(`${origin}/overlay/chat?sid=${sid}`);
  await primed;
  return page;
}

const items = (page: Page) => page.locator(".runtime-item").count();
const shownIds = (page: Page) => page.$$eval(".runtime-item", (all) => all.map((item) => item.getAttribute("data-entry-id") ?? ""));

describe("chat overlay in Chromium", () => {
  it.each([
    [{ layout: "vertical", verticalDirection: "bottom-to-top" }, "column-reverse"],
    [{ layout: "vertical", verticalDirection: "top-to-bottom" }, "column"],
    [{ layout: "horizontal", horizontalDirection: "left-to-right" }, "row"],
    [{ layout: "horizontal", horizontalDirection: "right-to-left" }, "row-reverse"],
  ])("shows test entries on a transparent stage in the flow %j", async (flow, direction) => {
    const { origin } = session.program;
    await saveChatList(origin, flow);
    const page = await openChat(origin, 540, 960);
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => items(page), { timeout: 10_000 }).toBe(2);
    const look = await page.evaluate(() => ({
      root: getComputedStyle(document.documentElement).backgroundColor,
      body: getComputedStyle(document.body).backgroundColor,
      stack: getComputedStyle(document.querySelector(".chat-stack")!).flexDirection,
      scale: getComputedStyle(document.querySelector(".velmo-overlay-scale-root")!).getPropertyValue("--velmo-overlay-scale"),
    }));
    expect(look).toEqual({ root: "rgba(0, 0, 0, 0)", body: "rgba(0, 0, 0, 0)", stack: direction, scale: "0.5" });
    await page.screenshot({ path: screenshotPath(`chat-overlay-540x960-${direction}`), omitBackground: true });
    await page.close();
  });

  it("fits a 1920x1080 source and empties on a clear", async () => {
    const { origin } = session.program;
    await saveChatList(origin, { layout: "vertical", verticalDirection: "bottom-to-top" });
    const page = await openChat(origin, 1920, 1080);
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => items(page), { timeout: 10_000 }).toBe(1);
    await page.waitForTimeout(1000); // the enter animation
    await page.screenshot({ path: screenshotPath("chat-overlay-1920x1080"), omitBackground: true });
    await post(origin, "/api/tiktok/clear");
    await expect.poll(() => items(page), { timeout: 10_000 }).toBe(0);
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => items(page), { timeout: 10_000 }).toBe(1);
    await page.close();
  });

  it("shows a restarted program's new entries without reloading the page", async () => {
    const { origin, restart } = session.program;
    await saveChatList(origin, { layout: "vertical", verticalDirection: "bottom-to-top" });
    const page = await openChat(origin, 540, 960);
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => items(page), { timeout: 10_000 }).toBe(2);
    // A mark that a reload of the page would lose.
    await page.evaluate(() => ((window as unknown as { velmoSamePage: boolean }).velmoSamePage = true));

    const before = await shownIds(page);

    await restart();
    // The restarted program reads its feed back from the data folder and
    // numbers on from there; the page keeps what it shows and adds the new entry.
    await page.waitForResponse((r) => r.url().includes("/api/tiktok/messages") && r.ok(), { timeout: 15_000 });
    await post(origin, "/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => items(page), { timeout: 10_000 }).toBe(3);
    const after = await shownIds(page);
    expect(after.filter((id) => !before.includes(id))).toHaveLength(1);
    expect(await page.evaluate(() => (window as unknown as { velmoSamePage?: boolean }).velmoSamePage)).toBe(true);
    await page.waitForTimeout(1000); // the enter animation
    await page.screenshot({ path: screenshotPath("chat-overlay-after-restart-540x960"), omitBackground: true });
    await page.close();
  });
});
