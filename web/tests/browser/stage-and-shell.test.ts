// What a streamer sees in OBS and in the shell: a mistyped overlay address is
// not found (never the control page), the chat list frame shows whole entries
// in every flow, the featured bubbles keep their text readable, and the side
// bar speaks the page's language after a reload.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { migrateVelmoState } from "@/lib/state/migrate";
import { screenshotPath } from "./support/browser";
import { startSessionPerFile } from "./support/session";

const session = startSessionPerFile();
const sid = defaultDesktopSessionId;

async function post(path: string, body: unknown = {}) {
  const response = await fetch(`${session.program.origin}${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  expect(response.ok).toBe(true);
}

/** Stores the document with the chat overlay `index` changed as given. */
async function saveChat(index: number, changes: Record<string, unknown>) {
  const { origin } = session.program;
  const doc = migrateVelmoState(await (await fetch(`${origin}/api/state?sid=${sid}`)).json());
  doc.overlays[index] = { ...doc.overlays[index], ...changes };
  const response = await fetch(`${origin}/api/state?sid=${sid}`, {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(doc),
  });
  expect(response.ok).toBe(true);
}

/** Opens a chat overlay once it has handled its history (two answers of the feed). */
async function openChat(query: string, width: number, height: number): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width, height } });
  let answers = 0;
  const primed = page.waitForResponse((r) => r.url().includes("/api/tiktok/messages") && ++answers === 2);
  await page.goto(`${session.program.origin}/overlay/chat?sid=${sid}${query}`);
  await primed;
  return page;
}

/** How much of each shown entry lies outside the list frame, in stage pixels (0 when whole). */
function cutOff(page: Page) {
  return page.evaluate(() => {
    const frame = document.querySelector(".chat-list-mask-frame")!.getBoundingClientRect();
    return [...document.querySelectorAll(".runtime-item .velmo-chat-card")].map((card) => {
      const r = card.getBoundingClientRect();
      return Math.max(0, frame.left - r.left, r.right - frame.right, frame.top - r.top, r.bottom - frame.bottom);
    });
  });
}

describe("overlay addresses", () => {
  it("a path that names no page or file is not found, never the control page", async () => {
    const { origin } = session.program;
    const page = await session.browser.newPage({ viewport: { width: 960, height: 540 } });
    for (const path of ["/overlay/chta", "/nope"]) {
      const response = await page.goto(`${origin}${path}`);
      expect(response?.status(), path).toBe(404);
      await expect.poll(() => page.textContent("body")).toContain("This page could not be found.");
      expect(page.url()).toBe(`${origin}${path}`);
    }
    await page.screenshot({ path: screenshotPath("overlay-address-not-found") });
    const picture = await fetch(`${origin}/gift-icons/x.webp`);
    expect(picture.status).toBe(404);
    expect(picture.headers.get("content-type")).toBe("application/json; charset=utf-8");
    expect(await picture.json()).toMatchObject({ error: "asset-not-found", path: "/gift-icons/x.webp" });
    expect((await fetch(`${origin}/overlay/chat`)).status).toBe(200);
    await page.close();
  });
});

describe("chat list frame", () => {
  it.each([
    ["vertical", { layout: "vertical", verticalDirection: "bottom-to-top" }],
    ["vertical", { layout: "vertical", verticalDirection: "top-to-bottom" }],
    ["horizontal", { layout: "horizontal", horizontalDirection: "left-to-right" }],
    ["horizontal", { layout: "horizontal", horizontalDirection: "right-to-left" }],
  ])("shows three whole entries in the %s flow %j", async (_kind, flow) => {
    await post("/api/tiktok/clear");
    await saveChat(0, { ...flow, maxMessages: 3, themeId: "glass" });
    const page = await openChat("", 1080, 1920);
    for (let i = 0; i < 4; i++) await post("/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => page.locator(".runtime-item").count(), { timeout: 10_000 }).toBe(3);
    await page.waitForTimeout(1200); // the enter animations
    expect(await cutOff(page)).toEqual([0, 0, 0]);
    const name = Object.values(flow).join("-");
    await page.screenshot({ path: screenshotPath(`chat-frame-3-${name}`), omitBackground: true });
    await page.close();
  });

  it("shows the default fifteen whole entries in a column", async () => {
    await post("/api/tiktok/clear");
    await saveChat(0, { layout: "vertical", verticalDirection: "bottom-to-top", maxMessages: 15, themeId: "glass" });
    const page = await openChat("", 1080, 1920);
    for (let i = 0; i < 15; i++) await post("/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => page.locator(".runtime-item").count(), { timeout: 15_000 }).toBe(15);
    await page.waitForTimeout(1500);
    const cut = await cutOff(page);
    expect(cut).toHaveLength(15);
    expect(cut.filter((px) => px > 0)).toEqual([]);
    await page.screenshot({ path: screenshotPath("chat-frame-15-vertical"), omitBackground: true });
    await page.close();
  });

  it("momo cards overlap without covering an older card's text", async () => {
    await post("/api/tiktok/clear");
    await saveChat(0, { layout: "vertical", verticalDirection: "bottom-to-top", maxMessages: 3, themeId: "momo" });
    const page = await openChat("", 1080, 1920);
    for (let i = 0; i < 3; i++) await post("/api/tiktok/test", { target: "chat-box" });
    await expect.poll(() => page.locator(".runtime-item").count(), { timeout: 10_000 }).toBe(3);
    await page.waitForTimeout(1200);
    // No text line of a card lies under another card.
    const covered = await page.evaluate(() => {
      const cards = [...document.querySelectorAll(".runtime-item .velmo-theme-momo")];
      const hidden: string[] = [];
      for (const card of cards) {
        for (const text of card.querySelectorAll(".velmo-username, .velmo-message")) {
          const r = text.getBoundingClientRect();
          for (const other of cards) {
            if (other === card) continue;
            const o = other.getBoundingClientRect();
            const overlap = Math.min(r.bottom, o.bottom) - Math.max(r.top, o.top);
            if (overlap > 0 && Math.min(r.right, o.right) > Math.max(r.left, o.left)) hidden.push(text.textContent ?? "");
          }
        }
      }
      return hidden;
    });
    expect(covered).toEqual([]);
    await page.screenshot({ path: screenshotPath("chat-frame-momo"), omitBackground: true });
    await page.close();
  });
});

describe("featured bubble", () => {
  it("windows-pinky keeps the message clear of the badge and the time readable", async () => {
    await post("/api/tiktok/clear");
    await saveChat(1, { themeId: "windows-pinky" });
    const page = await openChat("&overlayId=chat-highlight&theme=windows-pinky", 1080, 1920);
    await post("/api/tiktok/test", { target: "chat-highlight" });
    await expect.poll(() => page.locator(".runtime-item").count(), { timeout: 10_000 }).toBe(1);
    await page.waitForTimeout(1200);
    const look = await page.evaluate(() => {
      const badge = document.querySelector(".event-icon")!.getBoundingClientRect();
      const texts = [...document.querySelectorAll(".velmo-theme-windows-pinky .velmo-copy *")].filter(
        (e) => e.children.length === 0 && (e.textContent ?? "").trim() !== "",
      );
      const underBadge = texts
        .filter((e) => {
          const r = e.getBoundingClientRect();
          return Math.min(r.right, badge.right) > Math.max(r.left, badge.left) && Math.min(r.bottom, badge.bottom) > Math.max(r.top, badge.top);
        })
        .map((e) => e.textContent);
      const time = document.querySelector(".velmo-theme-windows-pinky time");
      return { underBadge, timeColor: time ? getComputedStyle(time).color : null };
    });
    expect(look.underBadge).toEqual([]);
    expect(look.timeColor).not.toBe("rgb(255, 255, 255)");
    expect(look.timeColor?.startsWith("rgba(255, 255, 255")).toBe(false);
    await page.screenshot({ path: screenshotPath("featured-windows-pinky"), omitBackground: true });
    await page.close();
  });
});

describe("language", () => {
  it("the side bar and the page agree after choosing EN and reloading", async () => {
    const { origin } = session.program;
    const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${origin}/tiktok`);
    // An older choice left in browser storage must not win over the stored preference.
    await page.evaluate(() => localStorage.setItem("velmo-dashboard-language", "id"));
    await page.getByRole("button", { name: "Bahasa: EN" }).click();
    await expect.poll(() => page.getByRole("link", { name: "Connector" }).count()).toBe(1);
    await page.evaluate(() => localStorage.setItem("velmo-dashboard-language", "id"));
    await page.reload();
    await expect.poll(() => page.getByRole("link", { name: "Connector" }).count()).toBe(1);
    await expect.poll(() => page.getByTestId("status-line").textContent()).toContain("Connection Status");
    expect(await page.getByRole("link", { name: "Konektor" }).count()).toBe(0);
    await page.screenshot({ path: screenshotPath("language-en-after-reload") });
    await page.close();
  });
});
