// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { mainWindowRuntimesRunHere } from "@/lib/main-window/runtime-placement";
import { startMainNotifSoundRuntime } from "@/lib/main-window/notif-sound-runtime";
import { startMainYouTubeRuntime } from "@/lib/main-window/youtube-runtime";
import type { NotifPreferences } from "@/lib/notif-sound/notif-sound-player";
import type { AudioVisualiser } from "@/lib/youtube/audio-visualiser";

const origin = "http://127.0.0.1:18991";
afterEach(() => vi.useRealTimers());

describe("where the main window's players run", () => {
  it.each([
    ["velmo:", "", "app", "/dashboard", true],
    ["http:", "3000", "localhost", "/tiktok", true],
    ["http:", "18991", "127.0.0.1", "/dashboard", false],
    ["http:", "18991", "velmo.localhost", "/dashboard", false],
    ["http:", "40123", "127.0.0.1", "/dashboard", true],
    ["http:", "3000", "localhost", "/overlay/chat", false],
    ["http:", "3000", "localhost", "/dock-control", false],
  ])("%s//%s:%s%s → %s", (protocol, port, hostname, pathname, runs) => {
    expect(mainWindowRuntimesRunHere({ protocol, port, hostname, pathname })).toBe(runs);
  });
});

type Call = { url: string; body?: Record<string, unknown> };

/** A local server stand-in: answers by path, records every request. */
function server(answers: Record<string, (body?: Record<string, unknown>) => unknown>) {
  const calls: Call[] = [];
  const fetchImpl = vi.fn(async (url: string, init?: RequestInit) => {
    const body = init?.body ? (JSON.parse(String(init.body)) as Record<string, unknown>) : undefined;
    calls.push({ url, body });
    const path = new URL(url).pathname;
    const answer = answers[path];
    if (!answer) throw new TypeError("Failed to fetch");
    return new Response(JSON.stringify(answer(body)));
  });
  return { calls, fetchImpl: fetchImpl as unknown as typeof fetch };
}

describe("main-window sound runtime", () => {
  const prefs: NotifPreferences = { masterEnabled: true, volume: 1, rules: [] };

  it("primes on the first answer and after a clear, plays later entries in order without featured copies", async () => {
    vi.useFakeTimers();
    const feed = [
      { messages: [{ seq: 5 }], latestSeq: 5, clearSeq: 0 },
      { messages: [{ seq: 7 }, { seq: 6 }, { seq: 8, manualHighlight: true }], latestSeq: 8, clearSeq: 0 },
      { messages: [{ seq: 9 }], latestSeq: 9, clearSeq: 1 },
      { messages: [{ seq: 10 }], latestSeq: 10, clearSeq: 1 },
    ];
    const { calls, fetchImpl } = server({
      "/api/tiktok/messages": () => feed.shift() ?? { messages: [], latestSeq: 10, clearSeq: 1 },
      "/api/dock/audio-lease": () => ({ ok: true, canPlay: false }),
      "/api/dock/audio-lease/release": () => ({ ok: true }),
    });
    const played: { seqs: unknown[]; canPlay: boolean }[] = [];
    const stop = startMainNotifSoundRuntime({
      origin,
      fetchImpl,
      loadPreferences: async () => prefs,
      applyRules: (entries, _p, canPlay) => void played.push({ seqs: entries.map((e) => (e as { seq: number }).seq), canPlay }),
      unlock: () => () => undefined,
    });
    await vi.advanceTimersByTimeAsync(850 * 3 + 10);
    stop();
    expect(played).toEqual([
      { seqs: [6, 7], canPlay: false },
      { seqs: [10], canPlay: false },
    ]);
    const feedUrls = calls.filter((c) => c.url.includes("/api/tiktok/messages")).map((c) => new URL(c.url).search);
    expect(feedUrls).toEqual(["?since=0&limit=200", "?since=5&limit=200", "?since=8&limit=200", "?since=9&limit=200"]);
    expect(calls.find((c) => c.url.endsWith("/api/dock/audio-lease"))?.body).toMatchObject({ clientType: "main", clientId: expect.stringMatching(/^notif-audio-/) });
  });

  it("releases at once when the window is hidden and claims again when it shows", async () => {
    vi.useFakeTimers();
    const { calls, fetchImpl } = server({
      "/api/tiktok/messages": () => ({ messages: [], latestSeq: 0 }),
      "/api/dock/audio-lease": () => ({ ok: true, canPlay: true }),
      "/api/dock/audio-lease/release": () => ({ ok: true }),
    });
    const stop = startMainNotifSoundRuntime({ origin, fetchImpl, loadPreferences: async () => prefs, applyRules: () => undefined, unlock: () => () => undefined });
    await vi.advanceTimersByTimeAsync(10);
    const hidden = vi.spyOn(document, "hidden", "get").mockReturnValue(true);
    document.dispatchEvent(new Event("visibilitychange"));
    expect(calls.at(-1)?.url).toBe(`${origin}/api/dock/audio-lease/release`);
    hidden.mockReturnValue(false);
    document.dispatchEvent(new Event("visibilitychange"));
    expect(calls.at(-1)?.url).toBe(`${origin}/api/dock/audio-lease`);
    stop();
  });
});

/** An audio element stand-in whose play() succeeds or fails as the test says. */
class FakeElement extends EventTarget {
  src = "";
  currentTime = 0;
  duration = Number.NaN;
  paused = true;
  ended = false;
  preload = "";
  crossOrigin: string | null = null;
  volume = 1;
  refuse: Error | undefined;
  loads = 0;
  play() {
    if (this.refuse) return Promise.reject(this.refuse);
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
  load() {
    this.loads += 1;
  }
  removeAttribute(name: string) {
    if (name === "src") this.src = "";
  }
}

const visualiser = (): AudioVisualiser => ({ ensure: async () => true, levels: () => ({ level: 0.25, bands: [0.5] }), close: () => undefined });

function youtubeServer(states: unknown[]) {
  const reports: Record<string, unknown>[] = [];
  const s = server({
    "/api/youtube/queue": () => states.length > 1 ? states.shift() : states[0],
    "/api/youtube/player": (body) => {
      reports.push(body!);
      return { ok: true, state: {} };
    },
  });
  return { ...s, reports };
}

const track = { id: "t1", title: "Lagu", durationSec: 200, audioUrl: "http://127.0.0.1:18991/youtube/audio/t1.m4a" };

describe("main-window YouTube runtime", () => {
  it("plays the current track in main-app mode, claims it, beats, and reports ended", async () => {
    vi.useFakeTimers();
    const element = new FakeElement();
    const { reports, fetchImpl } = youtubeServer([{ playbackMode: "main-app-audio", current: track, queue: [] }]);
    const stop = startMainYouTubeRuntime({ origin, fetchImpl, element: element as unknown as HTMLAudioElement, makeVisualiser: visualiser });
    await vi.advanceTimersByTimeAsync(1250);
    expect(element.src).toBe(track.audioUrl);
    expect(element.loads).toBe(1);
    const claim = reports.find((r) => r.action === "claim");
    expect(claim).toEqual({
      action: "claim", clientId: "main-youtube-player", owner: "main-app", playbackMode: "main-app-audio",
      currentTime: 0, duration: 200, paused: false, isPlaying: true, audioLevel: 0.25, audioBands: [0.5],
    });
    expect(reports.some((r) => r.action === "heartbeat")).toBe(true);
    expect(reports.some((r) => r.action === "visuals")).toBe(true);
    element.paused = true;
    element.ended = true;
    element.dispatchEvent(new Event("ended"));
    await vi.advanceTimersByTimeAsync(0);
    expect(reports.at(-1)).toEqual({ action: "ended", clientId: "main-youtube-player", owner: "main-app", trackId: "t1" });
    stop();
    await vi.advanceTimersByTimeAsync(0);
    expect(reports.at(-1)).toEqual({ action: "release", clientId: "main-youtube-player", owner: "main-app" });
  });

  it("never starts the element in overlay mode and releases with the mode on every poll", async () => {
    vi.useFakeTimers();
    const element = new FakeElement();
    const { reports, fetchImpl } = youtubeServer([{ playbackMode: "overlay-audio", current: track, queue: [] }]);
    const play = vi.spyOn(element, "play");
    const stop = startMainYouTubeRuntime({ origin, fetchImpl, element: element as unknown as HTMLAudioElement, makeVisualiser: visualiser });
    await vi.advanceTimersByTimeAsync(1850);
    stop();
    expect(play).not.toHaveBeenCalled();
    expect(reports.filter((r) => r.action === "release" && r.playbackMode === "overlay-audio")).toHaveLength(3);
  });

  it.each([
    ["a track without audio", { ...track, audioUrl: "" }, undefined, { error: "Track YouTube belum punya audioUrl." }],
    ["a refused start", track, new Error("NotAllowedError: play() failed"), { error: "NotAllowedError: play() failed", currentTime: 0, duration: 200 }],
    ["a refused start without a message", track, new Error(""), { error: "Main app gagal autoplay YouTube." }],
  ])("reports %s as an error", async (_, current, refuse, expected) => {
    vi.useFakeTimers();
    const element = new FakeElement();
    element.refuse = refuse;
    const { reports, fetchImpl } = youtubeServer([{ playbackMode: "main-app-audio", current, queue: [] }]);
    const stop = startMainYouTubeRuntime({ origin, fetchImpl, element: element as unknown as HTMLAudioElement, makeVisualiser: visualiser });
    await vi.advanceTimersByTimeAsync(10);
    stop();
    expect(reports.find((r) => r.action === "error")).toMatchObject(expected);
    expect(reports.some((r) => r.action === "claim")).toBe(false);
  });

  it("reports an element error with the main app's text, and unloads when the queue empties", async () => {
    vi.useFakeTimers();
    const element = new FakeElement();
    const { reports, fetchImpl } = youtubeServer([
      { playbackMode: "main-app-audio", current: track, queue: [] },
      { playbackMode: "main-app-audio", current: null, queue: [] },
    ]);
    const stop = startMainYouTubeRuntime({ origin, fetchImpl, element: element as unknown as HTMLAudioElement, makeVisualiser: visualiser });
    await vi.advanceTimersByTimeAsync(10);
    element.duration = 180;
    element.dispatchEvent(new Event("error"));
    await vi.advanceTimersByTimeAsync(0);
    expect(reports.at(-1)).toMatchObject({ action: "error", error: "Audio YouTube gagal diputar dari main app.", duration: 180 });
    await vi.advanceTimersByTimeAsync(900);
    expect(element.src).toBe("");
    expect(element.paused).toBe(true);
    expect(reports.at(-1)).toEqual({ action: "release", clientId: "main-youtube-player", owner: "main-app" });
    stop();
  });
});
