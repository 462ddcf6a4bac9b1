// The dock control center in Chromium against the real program: the live
// feed with its filters and counts, the featured chat, the test buttons, the
// YouTube and song-request queues, sounds in exactly one page under the
// audio lease, and the dock window page that frames the dock on demand.
import type { Page } from "playwright-core";
import { afterAll, afterEach, describe, expect, it } from "vitest";
import { screenshotPath } from "./support/browser";
import { post } from "./support/feed";
import { opaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";
import { ytdlpStandIn } from "./support/ytdlp";

const ytdlp = ytdlpStandIn({ id: "dQw4w9WgXcQ", title: "Bengawan Solo", uploader: "Gesang", duration: 185, thumbnail: "https://127.0.0.1:9/thumb.jpg" }, 2);

const session = startSessionPerFile({
  env: ytdlp.env,
  chromiumArgs: ["--autoplay-policy=no-user-gesture-required"],
});
afterAll(ytdlp.remove);

const slow = { timeout: 15_000 };
const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await page.context().close();
  await post(session.program.origin, "/api/tiktok/clear");
});

async function api(path: string, method = "GET", body?: unknown) {
  const response = await fetch(`${session.program.origin}${path}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return response.json();
}

const setPreference = (namespace: string, key: string, value: unknown) => api("/api/preferences", "PUT", { namespace, key, value });

/** Opens a page and, for the dock, waits until its feed poll has primed (two answers). */
async function open(path: string, width = 660, height = 760): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  pages.push(page);
  let answers = 0;
  const polls = !path.endsWith(".html") && !path.includes(".html?");
  const primed = polls ? page.waitForResponse((r) => r.url().includes("/api/tiktok/messages?since=") && ++answers === 2, slow) : undefined;
  await page.goto(`${session.program.origin}${path}`);
  await primed;
  return page;
}

const entries = (page: Page) => page.locator("[data-dock-entry]").count();
const statusLine = (page: Page) => page.locator("[data-dock-status]").innerText();
const pill = (page: Page, label: string) => page.getByRole("group", { name: "Filter" }).getByRole("button", { name: new RegExp(`^${label}`) });

describe("dock control center", () => {
  it("lists the feed with filters and counts, and runs the test buttons", async () => {
    const page = await open("/dock-control");
    expect(await page.locator("[data-dock-empty]").innerText()).toContain("Dock masih kosong.");
    await page.getByRole("button", { name: "Trigger Chat" }).click();
    await page.getByText("Alat Testing").click();
    await page.getByRole("button", { name: "Follow", exact: true }).click();
    await page.getByRole("button", { name: "Like", exact: true }).click();
    await expect.poll(() => entries(page), slow).toBe(4);
    expect(await page.getByText("followed the live").count()).toBe(1);
    expect(await page.getByText("sent 120 likes").count()).toBe(2);
    await expect.poll(() => pill(page, "ALL").innerText(), slow).toContain("4");
    expect(await pill(page, "LIKE").innerText()).toContain("2");
    expect(await page.locator("[data-dock-held]").innerText()).toBe("4 pesan");

    // The gift test sends the chosen catalog gift (the Rose by default).
    await expect.poll(() => page.locator("[data-gift-picker] button").first().innerText(), slow).toContain("Rose");
    await page.getByRole("button", { name: "Test Gift" }).click();
    await expect.poll(() => page.getByText("sent Rose x1").count(), slow).toBe(1);

    await pill(page, "FOLLOW").click();
    await expect.poll(() => entries(page), slow).toBe(1);
    await page.screenshot({ path: screenshotPath("dock-filter-follow") });
    await pill(page, "ALL").click();
    await expect.poll(() => entries(page), slow).toBe(5);
    await page.screenshot({ path: screenshotPath("dock-dark") });

    await page.locator("[data-gift-picker] button").first().click();
    await page.getByPlaceholder("Cari gift...").fill("ro");
    await page.screenshot({ path: screenshotPath("dock-gift-picker-open") });
    await page.keyboard.press("Escape");
    expect(await page.getByPlaceholder("Cari gift...").count()).toBe(0);

    await page.getByRole("button", { name: "Ganti ke tema terang" }).click();
    await expect.poll(() => page.locator("[data-dock-theme]").getAttribute("data-dock-theme"), slow).toBe("light");
    await page.screenshot({ path: screenshotPath("dock-light") });
    await page.locator("[data-gift-picker] button").first().click();
    await page.screenshot({ path: screenshotPath("dock-gift-picker-open-light") });
    await page.getByRole("button", { name: "Ganti ke tema gelap" }).click();

    await page.getByRole("button", { name: "Clear Dock" }).click();
    await expect.poll(() => entries(page), slow).toBe(0);
  });

  it("sends an entry to the featured chat, which then shows it", async () => {
    const overlay = await open("/overlay/chat?overlayId=chat-highlight", 540, 960);
    const before = await opaquePixels(overlay);
    const page = await open("/dock-control");
    await post(session.program.origin, "/api/tiktok/test", { target: "dock-chat" });
    await expect.poll(() => entries(page), slow).toBe(1);
    await page.locator("[data-dock-entry] button").first().click();
    await expect.poll(() => statusLine(page), slow).toBe("Dikirim ke Featured Chat.");
    expect(await page.getByText("Selected").count()).toBe(1);
    await expect.poll(() => overlay.locator(".runtime-item").count(), slow).toBe(1);
    await overlay.waitForTimeout(1000); // the enter animation
    expect(await opaquePixels(overlay, screenshotPath("dock-featured-chat"))).toBeGreaterThan(before + 1000);
    // The copy never joins the dock's own list.
    await page.waitForTimeout(1500);
    expect(await entries(page)).toBe(1);

    // An entry the feed no longer holds is refused with its text.
    await post(session.program.origin, "/api/tiktok/clear");
    const gone = await api("/api/tiktok/highlight", "POST", { seq: 1, message: { seq: 1, message: "made up" } });
    expect(gone).toMatchObject({ ok: false, error: "message-not-found" });
  });

  it("controls the YouTube queue", async () => {
    const page = await open("/dock-control");
    await page.getByRole("tab", { name: "YouTube" }).click();
    expect(await page.getByText("Belum ada lagu diputar.").count()).toBe(1);
    await page.getByRole("button", { name: "Test Trigger" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Test comment masuk ke playlist.");
    await page.getByRole("button", { name: "Test Trigger" }).click();
    await expect.poll(() => page.locator("[data-dock-queue] li").count(), slow).toBe(1);
    expect(await page.locator("[data-dock-now]").innerText()).toContain("Bengawan Solo");
    expect(await page.locator("[data-dock-badges]").innerText()).toMatch(/NOW 1\s*QUEUE 1/);
    await page.screenshot({ path: screenshotPath("dock-youtube") });
    await page.getByRole("button", { name: "Skip" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Lagu sekarang dilewati.");
    await expect.poll(() => page.getByText("Antrian masih kosong.").count(), slow).toBe(1);
    await page.getByRole("button", { name: "Stop" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Lagu YouTube dihentikan.");
    await expect.poll(() => page.getByText("Belum ada lagu diputar.").count(), slow).toBe(1);
  });

  it("adds song requests by hand and from a chat message, and works the queue", async () => {
    const page = await open("/dock-control");
    await post(session.program.origin, "/api/tiktok/test", { target: "dock-chat" });
    await expect.poll(() => entries(page), slow).toBe(1);
    await page.getByRole("button", { name: "Tambah ke Playlist" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Periksa judul lalu klik Tambah.");
    expect(await page.getByRole("tab", { name: "Request" }).getAttribute("aria-selected")).toBe("true");
    await page.getByRole("button", { name: "Tambah" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Request lagu masuk antrean.");

    await page.getByLabel("Judul lagu").fill("  ");
    await page.getByRole("button", { name: "Tambah" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Judul lagu wajib diisi.");
    await page.getByLabel("Judul lagu").fill("Kangen");
    await page.getByLabel("Penyanyi (opsional)").fill("Dewa 19");
    await page.getByRole("button", { name: "Tambah" }).click();
    await expect.poll(() => page.locator("[data-dock-waiting] li").count(), slow).toBe(2);
    expect(await page.locator("[data-dock-waiting] li").nth(1).innerText()).toContain("Dewa 19 · 1 request");

    await page.locator("[data-dock-waiting] li").nth(1).getByRole("button", { name: "Naik" }).click();
    await expect.poll(() => page.locator("[data-dock-waiting] li").first().innerText(), slow).toContain("Kangen");
    await page.locator("[data-dock-waiting] li").first().getByRole("button", { name: "Mulai" }).click();
    await expect.poll(() => page.locator("[data-dock-active]").count(), slow).toBe(1);
    expect(await page.locator("[data-dock-badges]").innerText()).toMatch(/AKTIF 1\s*QUEUE 1\s*KANDIDAT 0/);
    await page.screenshot({ path: screenshotPath("dock-requests") });
    await page.getByRole("button", { name: "Selesai" }).click();
    await expect.poll(() => page.getByText("Riwayat selesai / skip").count(), slow).toBe(1);
    await page.getByRole("button", { name: "Clear Semua" }).click();
    await expect.poll(() => statusLine(page), slow).toBe("Playlist Request dikosongkan.");
    expect(await page.getByText("Belum ada request.").count()).toBe(1);
  });

  it("sounds an alert in exactly one page: the dock window's outranks a browser tab", async () => {
    const { origin } = session.program;
    await setPreference("dock-notification", "velmo-dock-notif.master", true);
    await setPreference("dock-notification", "velmo-dock-sound-alert-rules", [
      { id: "follow", enabled: true, trigger: "follow", sound: { title: "Tone", mp3: `${origin}/img_placeholder.png` } },
    ]);
    const plays = async (page: Page) => page.evaluate(() => (window as unknown as { __plays: string[] }).__plays.length);
    const counting = async (path: string) => {
      const context = await session.browser.newContext({ viewport: { width: 660, height: 760 } });
      const page = await context.newPage();
      pages.push(page);
      await page.addInitScript(() => {
        const w = window as unknown as { __plays: string[] };
        w.__plays = [];
        const play = HTMLMediaElement.prototype.play;
        HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
          if (!this.src.startsWith("data:")) w.__plays.push(this.src);
          return play.call(this);
        };
      });
      const owner = page.waitForResponse(async (r) => r.url().endsWith("/api/dock/audio-lease") && (await r.json()).canPlay !== undefined, slow);
      await page.goto(`${origin}${path}`);
      await owner;
      return page;
    };
    const tab = await counting("/dock-control");
    const dock = await counting("/dock-control?dock=dialog");
    // Wait until the tab has heard that the dock window holds the lease.
    await tab.waitForResponse(async (r) => r.url().endsWith("/api/dock/audio-lease") && (await r.json()).canPlay === false, slow);
    await dock.waitForTimeout(800); // both have loaded the sound preferences

    await post(origin, "/api/tiktok/test", { target: "follow-alert" });
    await expect.poll(() => plays(dock), slow).toBe(1);
    await tab.waitForTimeout(2000);
    expect(await plays(tab)).toBe(0);
    expect(await plays(dock)).toBe(1);
  });
});

describe("dock window page", () => {
  const frames = (page: Page) => page.locator("iframe.dock-dialog-frame").count();
  const frameSrc = (page: Page) => page.locator("iframe.dock-dialog-frame").getAttribute("src");

  it("builds one frame when opened and drops it when closed", async () => {
    const { origin } = session.program;
    const page = await open("/dock-dialog.html", 660, 760);
    expect(await page.locator("#dock-message").innerText()).toBe("Dock siap dibuka dari menu Konektor.");
    await page.screenshot({ path: screenshotPath("dock-dialog-idle") });
    await page.evaluate(() => {
      const w = window as unknown as { __velmoOpenDock: () => void };
      w.__velmoOpenDock();
      w.__velmoOpenDock();
    });
    expect(await frames(page)).toBe(1);
    const first = await frameSrc(page);
    expect(first).toMatch(new RegExp(`^${origin}/dock-control\\?dock=dialog&_=[0-9a-z]+$`));
    await expect.poll(() => page.evaluate(() => document.body.classList.contains("dock-loaded")), slow).toBe(true);
    const dock = page.frameLocator("iframe.dock-dialog-frame");
    await expect.poll(() => dock.getByRole("tab", { name: "Chat" }).count(), slow).toBe(1);
    await page.waitForTimeout(400); // the fade-in
    await page.screenshot({ path: screenshotPath("dock-dialog-loaded") });

    await page.evaluate(() => (window as unknown as { __velmoCloseDock: () => void }).__velmoCloseDock());
    expect(await frames(page)).toBe(0);
    expect(await page.locator("#dock-message").innerText()).toBe("Dock siap dibuka dari menu Konektor.");
    await page.evaluate(() => (window as unknown as { __velmoCloseDock: () => void }).__velmoCloseDock());

    await page.waitForTimeout(5); // a new millisecond for the suffix
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    expect(await frames(page)).toBe(1);
    expect(await frameSrc(page)).not.toBe(first);
  });

  it("opens at once with autostart", async () => {
    const page = await open("/dock-dialog.html?autostart=1", 660, 760);
    await expect.poll(() => frames(page), slow).toBe(1);
    await expect.poll(() => page.evaluate(() => document.body.classList.contains("dock-loaded")), slow).toBe(true);
  });
});
