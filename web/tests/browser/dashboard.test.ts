// The dashboard against the real program in Chromium: the automation runner
// drives the OBS stand-in from a gift event heard through a stand-in window
// channel, the main window's sound player plays a gift burst with few audio
// elements, and its YouTube player claims a queued track of the yt-dlp
// stand-in and moves the queue on when the track ends. Requests to the local
// server's fixed address go on to the program under test.
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startObsStandin, type ObsStandin } from "../fakes/obs-standin";
import { screenshotPath } from "./support/browser";
import { toneWav } from "./support/media-files";
import { closeDesktopPage, desktopPage, toProgram, type Call } from "./support/desktop-stand-in";
import { startSessionPerFile } from "./support/session";

// The yt-dlp stand-in answers every link with this video and a short tone.
const fakes = mkdtempSync(join(tmpdir(), "velmo-dashboard-"));
writeFileSync(join(fakes, "meta.json"), JSON.stringify({ id: "dQw4w9WgXcQ", title: "Lagu Uji", uploader: "Penyanyi", duration: 20, thumbnail: "https://127.0.0.1:9/thumb.jpg" }));
writeFileSync(join(fakes, "tone.wav"), toneWav(1.5));
const ytdlp = resolve(process.cwd(), "../tests/fakes/ytdlp");
chmodSync(join(ytdlp, "yt-dlp"), 0o755);
Object.assign(process.env, {
  PATH: `${ytdlp}:${process.env.PATH ?? ""}`,
  FAKE_YTDLP_JSON: join(fakes, "meta.json"),
  FAKE_YTDLP_AUDIO: join(fakes, "tone.wav"),
  FAKE_YTDLP_EXT: "wav",
});

const session = startSessionPerFile({ chromiumArgs: ["--autoplay-policy=no-user-gesture-required"] });
afterAll(() => rmSync(fakes, { recursive: true, force: true }));

let obs: ObsStandin;
beforeAll(async () => {
  obs = await startObsStandin({ password: "rahasia", scenes: [{ name: "Live Scene", items: [] }] });
});
afterAll(() => obs?.close());

const pages: Page[] = [];
afterEach(async () => {
  for (const page of pages.splice(0)) await closeDesktopPage(page);
});

const api = (path: string, init?: RequestInit) => fetch(`${session.program.origin}${path}`, init).then((r) => r.json());
const json = (method: string, body: unknown): RequestInit => ({ method, headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });

function automationDocument() {
  return {
    automation: {
      masterEnabled: true,
      obsConnection: { host: "127.0.0.1", port: Number(new URL(obs.url).port), password: "rahasia" },
      rules: [
        {
          id: "rose-scene",
          name: "Rose ganti scene",
          enabled: true,
          trigger: { type: "gift", giftName: "Rose", minCount: 1 },
          actions: [{ id: "a1", type: "obs.switchScene", sceneName: "Live Scene" }],
        },
      ],
    },
  };
}

async function windowPage(calls: Call[], reports: { path: string; body: unknown }[] = []): Promise<Page> {
  const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await desktopPage(context, {
    calls,
    answer: (call) => {
      switch (call.cmd) {
        case "get_app_state":
          return automationDocument();
        case "get_preference":
          return { ok: false, namespace: call.args.namespace, key: call.args.key, value: null };
        case "simulate_tiktok_hotkey":
          throw new Error("unsupported");
        default:
          return null;
      }
    },
    fixedServer: toProgram(session.program.origin, (path, body) => reports.push({ path, body })),
  });
  pages.push(page);
  return page;
}

describe("dashboard in a desktop window", () => {
  it("switches the OBS scene of a matching rule when a gift arrives", async () => {
    const calls: Call[] = [];
    const requests: { path: string; body: unknown }[] = [];
    const page = await windowPage(calls, requests);
    await page.goto(`${session.program.origin}/dashboard`);
    await page.waitForSelector('[data-testid="studio-slot"]', { timeout: 20_000 });
    // The runner reads its rule limit when it starts, then subscribes.
    await expect.poll(() => requests.some((r) => r.path.includes("key=obs-trigger.maxRules")), { timeout: 10_000 }).toBe(true);
    await page.waitForTimeout(300);
    await page.evaluate(() =>
      window.__velmoBridge!.event("velmo:tiktok-message", JSON.stringify({ eventType: "gift", username: "penonton", actions: { giftName: "rose", giftCount: 1 } })),
    );
    await expect.poll(() => obs.requests.filter((r) => r.type === "SetCurrentProgramScene"), { timeout: 15_000 }).toEqual([
      { type: "SetCurrentProgramScene", data: { sceneName: "Live Scene" } },
    ]);
    // Another gift uses the same connection; a join runs nothing.
    await page.evaluate(() => {
      window.__velmoBridge!.event("velmo:tiktok-join", JSON.stringify({ username: "baru" }));
      window.__velmoBridge!.event("velmo:tiktok-message", JSON.stringify({ eventType: "gift", username: "p", actions: { giftName: "Rose" } }));
    });
    await expect.poll(() => obs.requests.filter((r) => r.type === "SetCurrentProgramScene").length, { timeout: 15_000 }).toBe(2);
    await page.screenshot({ path: screenshotPath("dashboard-desktop-window") });
  });
});

describe("main-window players", () => {
  it("plays a burst of 20 gifts with one sound rule on at most four audio elements", async () => {
    const silent = "data:audio/wav;base64,UklGRiQAAABXQVZFZm10IBAAAAABAAEAQB8AAEAfAAABAAgAZGF0YQAAAAA=";
    for (const [key, value] of [
      ["velmo-dock-notif.master", true],
      ["velmo-dock-notif.volume", 80],
      ["velmo-dock-sound-alert-rules", [{ id: "rose", enabled: true, trigger: "gift", giftKey: "rose", sound: { title: "Ding", mp3: silent } }]],
    ] as const) {
      await api("/api/preferences", json("PUT", { namespace: "dock-notification", key, value }));
    }
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    pages.push(page);
    await page.addInitScript(() => {
      const played: string[] = [];
      (window as unknown as { velmoPlayed: string[] }).velmoPlayed = played;
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
        played.push(this.src);
        return play.call(this);
      };
    });
    const leases: unknown[] = [];
    await page.route("http://127.0.0.1:18991/**", toProgram(session.program.origin, (path, body) => path.endsWith("/audio-lease") && leases.push(body)));
    await page.goto(`${session.program.origin}/dashboard`);
    await expect.poll(() => leases.length, { timeout: 20_000 }).toBeGreaterThan(0);
    // Pages of earlier tests may still hold the lease for up to 5 s; wait until this page owns it.
    const clientId = (leases[0] as { clientId: string }).clientId;
    const owner = async () => {
      const answer = await api("/api/dock/audio-lease", json("POST", { clientId: "test-probe", clientType: "url" }));
      return answer.ownerClientId;
    };
    await expect.poll(owner, { timeout: 15_000, interval: 500 }).toBe(clientId);
    await api("/api/dock/audio-lease/release", json("POST", { clientId: "test-probe" }));
    await page.waitForTimeout(2500); // a claim answered since, and the first feed answer only set the cursor

    await Promise.all(Array.from({ length: 20 }, () => api("/api/tiktok/test", json("POST", { target: "gift-alert", giftName: "Rose" }))));
    const alerts = () => page.evaluate((src) => (window as unknown as { velmoPlayed: string[] }).velmoPlayed.filter((s) => s === src).length, silent);
    await expect.poll(alerts, { timeout: 10_000 }).toBeGreaterThan(0);
    await page.waitForTimeout(2000);
    expect(await alerts()).toBeLessThanOrEqual(4);
    expect(leases[0]).toMatchObject({ clientType: "main", clientId: expect.stringMatching(/^notif-audio-/) });
  });

  it("claims a queued track of the yt-dlp stand-in, and its end moves the queue on", async () => {
    const link = { url: "https://www.youtube.com/watch?v=dQw4w9WgXcQ", requestedBy: "Uji", playbackMode: "main-app-audio" };
    const first = await api("/api/youtube/queue", json("POST", link));
    expect(first).toMatchObject({ ok: true, state: { current: { title: "Lagu Uji" } } });
    const second = await api("/api/youtube/queue", json("POST", link));
    const [firstId, secondId] = [first.state.current.id, second.state.queue[0].id];

    const reports: { path: string; body: unknown }[] = [];
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    pages.push(page);
    await page.route("http://127.0.0.1:18991/**", toProgram(session.program.origin, (path, body) => reports.push({ path, body })));
    await page.goto(`${session.program.origin}/dashboard`);

    const playerReports = () => reports.filter((r) => r.path === "/api/youtube/player").map((r) => r.body as Record<string, unknown>);
    await expect.poll(() => playerReports().find((r) => r.action === "claim"), { timeout: 20_000 }).toMatchObject({
      clientId: "main-youtube-player",
      owner: "main-app",
      playbackMode: "main-app-audio",
      isPlaying: true,
    });
    // The report is seen as the page sends it; the program applies it a moment later.
    await expect.poll(async () => (await api("/api/youtube/queue")).activeClientId, { timeout: 10_000 }).toBe("main-youtube-player");
    const playing = await api("/api/youtube/queue");
    expect(playing).toMatchObject({ activeClientId: "main-youtube-player", current: { id: firstId } });
    await page.screenshot({ path: screenshotPath("dashboard-playing-youtube") });

    await expect.poll(() => playerReports().find((r) => r.action === "ended"), { timeout: 15_000 }).toMatchObject({ trackId: firstId });
    await expect.poll(async () => (await api("/api/youtube/queue")).current?.id, { timeout: 10_000 }).toBe(secondId);
    await api("/api/youtube/queue", { method: "DELETE" });
  });
});

describe("dashboard in a browser tab", () => {
  it("shows the studio slot under the shell's navigation", async () => {
    const context = await session.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    pages.push(page);
    await page.goto(`${session.program.origin}/dashboard/studio`);
    await page.waitForSelector('[data-testid="studio-slot"]', { timeout: 20_000 });
    expect(await page.getAttribute('[data-testid="studio-slot"]', "data-session-id")).toBe("ses_7c3e91a04bd25f68e1a9");
    expect(await page.getAttribute('a[href="/dashboard"]', "data-active")).toBe("true");
    await page.screenshot({ path: screenshotPath("dashboard-browser-tab") });
  });
});
