// The YouTube player and playlist overlays in Chromium against the real
// program, with the yt-dlp stand-in answering every link with a test video
// and a soft tone: the templates with and without tracks, and two player
// pages that never sound at once.
import type { Page } from "playwright-core";
import { afterAll, afterEach, describe, expect, it } from "vitest";
import { playerTemplateIds, playlistTemplateIds } from "@/lib/youtube/templates";
import { screenshotPath } from "./support/browser";
import { countOpaquePixels } from "./support/pixels";
import { startSessionPerFile } from "./support/session";
import { ytdlpStandIn } from "./support/ytdlp";

const ytdlp = ytdlpStandIn({ id: "dQw4w9WgXcQ", title: "Lathi", uploader: "Weird Genius", duration: 90, thumbnail: "https://127.0.0.1:9/thumb.jpg" }, 90);

const session = startSessionPerFile({
  env: ytdlp.env,
  chromiumArgs: ["--autoplay-policy=no-user-gesture-required"],
});
afterAll(ytdlp.remove);

const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await page.context().close();
  await api("/api/youtube/queue/stop", "POST", {});
});

async function api(path: string, method = "GET", body?: unknown) {
  const response = await fetch(`${session.program.origin}${path}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return response.json();
}

const queueTrack = (requestedBy: string, playbackMode: string) =>
  api("/api/youtube/queue", "POST", { url: "https://www.youtube.com/watch?v=dQw4w9WgXcQ", requestedBy, playbackMode });

async function open(path: string, width = 540, height = 960): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  pages.push(page);
  await page.goto(`${session.program.origin}${path}`);
  return page;
}

describe("YouTube playlist overlay", () => {
  it("shows its empty state, then a queued track of the stand-in", async () => {
    const page = await open("/overlay/youtube/playlist?theme=velmo-playlist");
    // The stage shows once it has measured its size.
    await expect.poll(() => page.locator("[data-playlist-empty]").innerText(), { timeout: 10_000 }).toContain("Belum ada playlist");
    expect(await page.locator("[data-playlist-empty]").innerText()).toContain("Request YouTube akan tampil di sini.");
    await page.screenshot({ path: screenshotPath("youtube-velmo-playlist-empty"), omitBackground: true });

    // The first track plays; the second waits and is listed.
    await queueTrack("Budi Santoso", "main-app-audio");
    const second = await queueTrack("@ana", "main-app-audio");
    expect(second).toMatchObject({ ok: true, track: { title: "Lathi", artist: "Weird Genius" } });
    await expect.poll(() => page.locator("[data-playlist-row]").count(), { timeout: 10_000 }).toBe(1);
    const row = await page.locator("[data-playlist-row]").innerText();
    expect(row).toContain("Lathi");
    expect(row).toContain("Request dari ana");
    expect(await page.locator("[data-playlist-chip]").innerText()).toBe("1 antrean");
  });

  it.each(playlistTemplateIds)("draws %s with a queue of 14", async (template) => {
    for (let i = 0; i < 15; i += 1) await queueTrack(`Penonton ${i}`, "main-app-audio");
    const page = await open(`/overlay/youtube/list?theme=${template}`);
    const rows = { "classic-playlist": 12, "playlist-ui": 6, "compact-playlist": 6, "coral-playlist": 9, "velmo-playlist": 6 }[template]!;
    await expect.poll(() => page.locator("[data-playlist-row]").count(), { timeout: 10_000 }).toBe(rows);
    const more = page.locator("[data-playlist-more]");
    if (template === "classic-playlist") expect(await more.innerText()).toBe("dan 2 lagu lainnya");
    if (template === "velmo-playlist") expect(await more.innerText()).toBe("+8 playlist lainnya");
    await page.waitForTimeout(800);
    const shot = await page.screenshot({ path: screenshotPath(`youtube-${template}`), omitBackground: true });
    expect(await countOpaquePixels(page, shot)).toBeGreaterThan(50_000);
  });
});

describe("YouTube player overlay", () => {
  it.each(playerTemplateIds)("draws %s while the main window plays", async (template) => {
    // The program takes the mode of a request only once a track is current.
    await queueTrack("Budi", "main-app-audio");
    await queueTrack("Ana", "main-app-audio");
    // The main window's reports, with a band shape for the visualiser.
    const bands = Array.from({ length: 32 }, (_, i) => 0.25 + 0.6 * Math.abs(Math.sin(i / 4)));
    const report = (currentTime: number) =>
      api("/api/youtube/player", "POST", {
        action: "heartbeat",
        owner: "main-app",
        clientId: "main-youtube-player",
        playbackMode: "main-app-audio",
        currentTime,
        duration: 90,
        paused: false,
        isPlaying: true,
        audioLevel: 0.6,
        audioBands: bands,
      });
    await report(14);
    const page = await open(`/overlay/youtube/player?theme=${template}&visualizer=${template === "pulse" ? "reflex-bars" : "classic-leds"}`);
    await expect.poll(() => page.locator(`[data-youtube-template="${template}"]`).count(), { timeout: 10_000 }).toBe(1);
    for (let t = 15; t < 18; t += 1) {
      await report(t);
      await page.waitForTimeout(300);
    }
    // The main window plays: the overlay has no audio element of its own.
    expect(await page.locator("audio").count()).toBe(0);
    const times = page.locator("[data-times]");
    if ((await times.count()) > 0) expect(await times.first().innerText()).toMatch(/^0:1[5-7] \/ 1:30$/);
    const shot = await page.screenshot({ path: screenshotPath(`youtube-player-${template}`), omitBackground: true });
    // The orbit card has no card of its own: its visual and texts stand on the stage.
    expect(await countOpaquePixels(page, shot)).toBeGreaterThan(template === "audio-orbit" ? 2000 : 50_000);
    if (template === "audio-orbit") expect(await page.locator('[data-youtube-template="audio-orbit"]').innerText()).toContain("Lathi");
  });

  it("shows the empty texts without a track", async () => {
    const page = await open("/overlay/youtube/player?theme=minimal");
    await expect.poll(() => page.getByText("Belum ada lagu diputar").count(), { timeout: 10_000 }).toBe(1);
    expect(await page.getByText('Ketik "play judul lagu" di kolom komentar').count()).toBe(1);
    await page.screenshot({ path: screenshotPath("youtube-player-minimal-empty"), omitBackground: true });
  });

  it("two player pages never sound at once, and one keeps the sound for 30 s", async () => {
    await queueTrack("Budi", "overlay-audio");
    const reports: Record<string, unknown>[] = [];
    const watch = (page: Page) =>
      page.on("request", (r) => {
        if (r.url().endsWith("/api/youtube/player") && r.method() === "POST") reports.push(JSON.parse(r.postData() ?? "{}"));
      });
    const [a, b] = await Promise.all(
      [0, 1].map(async () => {
        const context = await session.browser.newContext({ viewport: { width: 540, height: 960 } });
        const page = await context.newPage();
        pages.push(page);
        watch(page);
        await page.goto(`${session.program.origin}/overlay/youtube/player?theme=classic`);
        return page;
      }),
    );
    const sounding = (page: Page) => page.evaluate(() => [...document.querySelectorAll("audio")].some((audio) => !audio.paused));
    await expect.poll(async () => (await sounding(a)) || (await sounding(b)), { timeout: 15_000 }).toBe(true);

    const owners = new Set<string>();
    const deadline = Date.now() + 30_000;
    while (Date.now() < deadline) {
      const [playingA, playingB] = await Promise.all([sounding(a), sounding(b)]);
      expect(playingA && playingB, "both pages sound").toBe(false);
      const state = await api("/api/youtube/queue");
      if (state.isPlaying) owners.add(state.activeClientId);
      await new Promise((resolve) => setTimeout(resolve, 400));
    }
    expect(owners.size).toBe(1);
    const [owner] = owners;
    const livePlayingClaims = reports.filter((r) => r.action === "claim" && r.isPlaying === true);
    expect(new Set(livePlayingClaims.map((r) => r.clientId))).toEqual(new Set([owner]));
    const heartbeats = reports.filter((r) => r.action === "heartbeat");
    expect(new Set(heartbeats.map((r) => r.clientId))).toEqual(new Set([owner]));
    expect(reports.every((r) => r.owner === "overlay" && r.playbackMode === "overlay-audio")).toBe(true);
    const state = await api("/api/youtube/queue");
    expect(state).toMatchObject({ activeClientId: owner, playbackOwner: "overlay", isPlaying: true });
    expect(state.currentTime).toBeGreaterThan(25);

    // The main window takes over the sound: the pages drop their audio elements.
    await queueTrack("Ana", "main-app-audio");
    await expect.poll(async () => (await a.locator("audio").count()) + (await b.locator("audio").count()), { timeout: 10_000 }).toBe(0);
  });
});
