// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { DesktopApi } from "@/lib/desktop-api";
import { bridgeObs } from "@/lib/bridge/bridge-obs";
import { answerBridgeRequest, type BridgeDeps, type BridgeObs } from "@/lib/bridge/bridge-routes";
import { createNativeStore } from "@/lib/bridge/in-page-feed";
import { InPageGames } from "@/lib/bridge/in-page-game";
import { bridgeModeFor, installNativeApiBridge } from "@/lib/bridge/install-bridge";
import { normalizeObsError, setObsClientFactory, type ObsProtocolClient } from "@/lib/obs/obs-client";
import { installBridgeStandIn, removeBridgeStandIn } from "./support/bridge-stand-in";

afterEach(() => {
  removeBridgeStandIn();
  setObsClientFactory(undefined);
  vi.useRealTimers();
});

const base = "velmo://app";
const failing = () => Promise.reject(new Error("native side unavailable"));

function deps(api: Partial<DesktopApi> = {}, at = 1_700_000_000_000): BridgeDeps & { clock: { at: number } } {
  const clock = { at };
  return { api: api as DesktopApi, store: createNativeStore(), now: () => new Date(clock.at), clock };
}

async function ask(d: BridgeDeps, method: string, path: string, body?: unknown) {
  const response = await answerBridgeRequest({ method, url: new URL(path, base), body }, d);
  return response ? { status: response.status, body: await response.json().catch(() => null) } : undefined;
}

describe("bridge mode", () => {
  it.each([
    [{ protocol: "http:", port: "18991", hostname: "127.0.0.1" }, true, "none"],
    [{ protocol: "http:", port: "18991", hostname: "velmo.localhost" }, false, "none"],
    [{ protocol: "velmo:", port: "", hostname: "app" }, true, "desktop"],
    [{ protocol: "http:", port: "3000", hostname: "localhost" }, false, "dev-redirect"],
    [{ protocol: "https:", port: "", hostname: "example.test" }, false, "none"],
  ])("%j in a window: %s gives %s", (location, inDesktop, mode) => {
    expect(bridgeModeFor(location, inDesktop)).toBe(mode);
  });
});

describe("bridge routes", () => {
  it("answers nothing that looks like a sign-in and passes unlisted paths on", async () => {
    const d = deps();
    expect(await ask(d, "POST", "/api/auth/login", {})).toMatchObject({ status: 404 });
    expect(await ask(d, "GET", "/api/youtube/queue")).toBeUndefined();
    expect(await ask(d, "GET", "/api/gifts/icon/5655")).toEqual({ status: 404, body: null });
  });

  it("reads and saves the state document of the query's session, migrated", async () => {
    const saved: unknown[] = [];
    const d = deps({
      getAppState: async (sid?: string) => ({ tiktok: { username: sid ?? "native-default" } }),
      saveAppState: async (_sid: string | undefined, doc: unknown) => (saved.push(doc), doc),
    } as Partial<DesktopApi>);
    expect((await ask(d, "GET", "/api/state"))?.body).toMatchObject({ schemaVersion: 5, tiktok: { username: "native-default" } });
    expect((await ask(d, "PUT", "/api/state?sid=ses_a", { schemaVersion: 2 }))?.body).toMatchObject({ schemaVersion: 5 });
    expect(saved).toHaveLength(1);
  });

  it("falls back to the page's own feed when the native feed fails", async () => {
    const d = deps({
      getTikTokStatus: failing,
      getTikTokMessages: failing,
      pushTikTokTestEvent: failing,
      clearTikTokMessages: failing,
      highlightTikTokMessage: failing,
    } as unknown as Partial<DesktopApi>);
    const pushed = await ask(d, "POST", "/api/tiktok/test", { target: "like-alert", likeCount: 7 });
    expect(pushed?.body).toMatchObject({ ok: true, target: "like-alert", eventType: "like", latestSeq: 1 });
    await ask(d, "POST", "/api/tiktok/test", {});
    const messages = await ask(d, "GET", "/api/tiktok/messages?since=0&events=like,");
    expect(messages?.body.messages).toHaveLength(1);
    expect(messages?.body.messages[0]).toMatchObject({ seq: 1, message: "menyukai live", actions: { likeCount: 7 } });
    expect(messages?.body.status).toMatchObject({ status: "disconnected", messageCount: 2, lastWarning: "TikTok native connector belum bisa dibaca dari aplikasi." });
    expect((await ask(d, "POST", "/api/tiktok/highlight", { seq: 2 }))?.body).toEqual({ ok: true, latestSeq: 3 });
    expect(await ask(d, "POST", "/api/tiktok/highlight", { seq: 99, message: { seq: 99, message: "made up" } })).toEqual({
      status: 404,
      body: { ok: false, error: "message-not-found", latestSeq: 3 },
    });
    expect((await ask(d, "POST", "/api/tiktok/clear"))?.body).toEqual({ ok: true, clearSeq: 1, latestSeq: 3 });
    expect((await ask(d, "GET", "/api/tiktok/messages?since=0"))?.body).toMatchObject({ messages: [], clearSeq: 1 });
  });

  it("answers a native highlight refusal with 404", async () => {
    const d = deps({ highlightTikTokMessage: async () => ({ ok: false, error: "message-not-found" }) } as Partial<DesktopApi>);
    expect((await ask(d, "POST", "/api/tiktok/highlight", { seq: 3 }))?.status).toBe(404);
  });
});

describe("installed fetch replacement", () => {
  /** A window at `address` whose own fetch records what reaches it. */
  function pageAt(address: string) {
    const reached: string[] = [];
    const previous = vi.fn(async (input: RequestInfo | URL) => {
      reached.push(input instanceof Request ? `${input.method} ${input.url}` : String(input));
      return new Response("{}", { status: 200 });
    });
    const win = { location: new URL(address), fetch: previous } as unknown as Window;
    return { win, previous, reached };
  }

  it("in a desktop window answers its routes, turns native failures into 500 and lets the rest through", async () => {
    installBridgeStandIn((cmd) => {
      if (cmd === "get_app_state") throw new Error("database is locked");
      if (cmd === "get_tiktok_status") return { status: "connected" };
      return null;
    });
    const { win, previous, reached } = pageAt("http://127.0.0.1:5173/tiktok");
    const uninstall = installNativeApiBridge(win);
    const ask = async (input: RequestInfo | URL, init?: RequestInit) => {
      const response = await win.fetch(input, init);
      return { status: response.status, body: await response.json() };
    };
    expect(await ask("/api/tiktok/status")).toEqual({ status: 200, body: { status: "connected" } });
    expect(await ask("/api/state?sid=ses_a")).toEqual({ status: 500, body: { ok: false, error: "database is locked" } });
    const unparsable = await ask("/api/tiktok/connect", { method: "POST", body: "{name" });
    expect(unparsable.status).toBe(500);
    expect(unparsable.body.ok).toBe(false);
    expect(reached).toEqual([]);
    await win.fetch("/api/youtube/queue");
    await win.fetch("http://127.0.0.1:18991/api/state?sid=ses_a");
    await win.fetch(new Request("http://127.0.0.1:18991/api/tiktok/status"));
    expect(reached).toEqual([
      "/api/youtube/queue",
      "http://127.0.0.1:18991/api/state?sid=ses_a",
      "GET http://127.0.0.1:18991/api/tiktok/status",
    ]);
    uninstall();
    await win.fetch("/api/state?sid=ses_a");
    expect(reached[reached.length - 1]).toBe("/api/state?sid=ses_a");
    expect(previous).toHaveBeenCalledTimes(4);
  });

  it("on the development server sends relative API requests to the local server", async () => {
    const { win, reached } = pageAt("http://localhost:3000/dashboard");
    installNativeApiBridge(win);
    await win.fetch("/api/state?sid=ses_a", { cache: "no-store" });
    await win.fetch(new Request("http://localhost:3000/api/tiktok/clear", { method: "POST" }));
    await win.fetch("/_next/static/app.js");
    expect(reached).toEqual([
      "http://127.0.0.1:18991/api/state?sid=ses_a",
      "POST http://127.0.0.1:18991/api/tiktok/clear",
      "/_next/static/app.js",
    ]);
  });

  it("installs nothing on the local server's own pages or in a plain tab elsewhere", () => {
    for (const address of ["http://127.0.0.1:18991/overlay/chat", "https://example.test/tiktok"]) {
      const { win, previous } = pageAt(address);
      installNativeApiBridge(win);
      expect(win.fetch).toBe(previous);
    }
  });
});

describe("in-page test events", () => {
  const failingPush = { pushTikTokTestEvent: failing } as unknown as Partial<DesktopApi>;

  it.each([
    ["gift-alert", { giftName: "Rose", giftId: "5655", diamondCount: 1 }, "gift", "mengirim Rose", { giftName: "Rose", giftId: "5655", giftCount: 1, diamondCount: 1 }, 0],
    ["game-interactive", {}, "gift", "mengirim Gift", { giftName: "", giftCount: 1, diamondCount: 0 }, 0],
    ["like-scatter", {}, "like", "menyukai live", { likeCount: 120, giftCount: 0 }, 0],
    ["follow-alert", {}, "follow", "mulai mengikuti live", { followed: true }, 0],
    ["absen-heart-me", {}, "message", "Halo dari desktop-native test", { absent: true, followed: false }, 0],
    ["join-info", {}, "message", "Halo dari desktop-native test", { likeCount: 0 }, 1],
    ["gift-stage-interactive", { eventType: "viewer_join" }, "message", "Halo dari desktop-native test", { giftCount: 0 }, 1],
    ["gift-stage-interactive", {}, "gift", "mengirim Gift", { giftCount: 1 }, 1],
  ])("%s with %j gives a %s entry", async (target, options, eventType, message, actions, joins) => {
    const d = deps(failingPush);
    const answer = await ask(d, "POST", "/api/tiktok/test", { target, ...options });
    expect(answer?.body).toEqual({ ok: true, target, eventType, events: 1, latestSeq: 1, latestJoinSeq: joins });
    const [entry] = d.store.tiktokMessages;
    expect(entry).toMatchObject({ seq: 1, eventType, testTarget: target, message, manualHighlight: false, actions });
    expect(d.store.tiktokJoins).toHaveLength(joins);
    if (joins) expect(d.store.tiktokJoins[0]).toMatchObject({ seq: 1, testTarget: target, message: "bergabung ke live" });
  });

  it("marks a featured-chat test entry and keeps the last 500", async () => {
    const d = deps(failingPush);
    expect((await ask(d, "POST", "/api/tiktok/test", { target: "chat-highlight" }))?.body).toMatchObject({ eventType: "message" });
    expect(d.store.tiktokMessages[0]).toMatchObject({ manualHighlight: true, testTarget: "chat-highlight" });
    for (let i = 0; i < 505; i++) await ask(d, "POST", "/api/tiktok/test", {});
    expect(d.store.tiktokMessages).toHaveLength(500);
    expect(d.store.tiktokMessages[0].seq).toBe(7);
    expect(d.store.tiktokSeq).toBe(506);
  });
});

describe("automation routes", () => {
  function obsWith(overrides: Partial<BridgeObs>) {
    const seen: unknown[][] = [];
    const obs: BridgeObs = {
      test: async (connection) => void seen.push(["test", connection]),
      inventory: async (connection) => (seen.push(["inventory", connection]), { scenes: ["Main"], sceneItems: {}, inputs: [] }),
      runRule: async (rule, connection) => void seen.push(["run", rule, connection]),
      userText: normalizeObsError,
      ...overrides,
    };
    return { obs, seen };
  }

  it("test, list and run against the connection the body names", async () => {
    const { obs, seen } = obsWith({});
    const d = { ...deps(), obs };
    const connection = { host: "127.0.0.1", port: 4455, password: "rahasia" };
    expect((await ask(d, "POST", "/api/automation/test-obs", { obsConnection: connection }))?.body).toEqual({ ok: true });
    expect((await ask(d, "POST", "/api/automation/obs-inventory", connection))?.body).toEqual({
      ok: true,
      inventory: { scenes: ["Main"], sceneItems: {}, inputs: [] },
    });
    const rule = { id: "r", actions: [{ id: "a", type: "obs.switchScene", sceneName: "Main" }] };
    expect((await ask(d, "POST", "/api/automation/test-run", { rule, automation: { obsConnection: connection } }))?.body).toEqual({
      ok: true,
      skipped: false,
    });
    expect(seen).toEqual([
      ["test", connection],
      ["inventory", connection],
      ["run", rule, connection],
    ]);
  });

  it("answers failures with the user text, a rule without actions before connecting", async () => {
    const { obs, seen } = obsWith({ test: () => Promise.reject(new Error("connect ECONNREFUSED 127.0.0.1:4455")) });
    const d = { ...deps(), obs };
    expect((await ask(d, "POST", "/api/automation/test-obs", {}))?.body).toEqual({
      ok: false,
      error: "Gagal connect OBS. Pastikan OBS terbuka, WebSocket aktif, host/port benar.",
    });
    expect((await ask(d, "POST", "/api/automation/test-run", { rule: { actions: [] } }))?.body).toEqual({
      ok: false,
      skipped: false,
      error: "Rule belum memiliki action.",
    });
    expect(seen).toEqual([]);
  });

  it("runs a rule's actions in order over one connection, waiting on delays and closing it even after a failure", async () => {
    vi.useFakeTimers();
    const calls: string[] = [];
    const disconnect = vi.fn(async () => undefined);
    const client: ObsProtocolClient = {
      connect: async () => undefined,
      disconnect,
      call: async (type, data) => {
        calls.push(`${type} ${JSON.stringify(data)}`);
        if (type === "SetInputMute") throw new Error("No source was found");
        return undefined;
      },
    };
    setObsClientFactory(async () => client);
    const rule = {
      actions: [
        { id: "1", type: "obs.switchScene", sceneName: "Intro" },
        { id: "2", type: "delay", ms: 1500 },
        { id: "3", type: "sound.play" },
        { id: "4", type: "obs.muteInput", inputName: "Mic" },
        { id: "5", type: "obs.switchScene", sceneName: "Never" },
      ],
    };
    const run = bridgeObs.runRule(rule, {}).catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(1499);
    expect(calls).toEqual(['SetCurrentProgramScene {"sceneName":"Intro"}']);
    await vi.advanceTimersByTimeAsync(1);
    expect(await run).toBe("No source was found");
    expect(calls).toEqual(['SetCurrentProgramScene {"sceneName":"Intro"}', 'SetInputMute {"inputName":"Mic","inputMuted":true}']);
    expect(disconnect).toHaveBeenCalledTimes(1);
  });
});

describe("in-page game", () => {
  const settings = { targetPercent: 10, countdownSeconds: 0, autoResetSeconds: 5 };

  it("counts a message number once and names the left side on a tie at the target", () => {
    const games = new InPageGames();
    games.control("s", { overlay: settings }, 1000);
    const hit = (side: string, amount: number, messageSeq: number) => games.hit("s", { side, amount, messageSeq }, 2000, () => "aaaaa");
    hit("left", 4, 7);
    expect(hit("left", 4, 7).leftPower).toBe(4);
    hit("right", 9, 8);
    const won = hit("left", 6, 9);
    expect(won).toMatchObject({ phase: "winner", winner: "left", leftPower: 10, rightPower: 9, autoResetAt: 7000 });
    expect(games.current("s", 6999).phase).toBe("winner");
    expect(games.current("s", 7000)).toMatchObject({ phase: "idle", leftPower: 0, winner: null });
  });

  it("starts a countdown or goes straight to battle", () => {
    const games = new InPageGames();
    expect(games.control("s", { overlay: { countdownSeconds: 0 } }, 1000).phase).toBe("battle");
    const counting = games.control("t", { overlay: { countdownSeconds: 3 } }, 1000);
    expect(counting).toMatchObject({ phase: "countdown", countdownEndsAt: 4000 });
    expect(games.current("t", 4000).phase).toBe("battle");
    expect(games.control("t", { action: "reset" }, 5000)).toMatchObject({ phase: "idle", seq: counting.seq + 2 });
  });

  it("uses a rule's gain, clamps it and ignores zero or bad gains", () => {
    const games = new InPageGames();
    const overlay = { giftRules: [{ id: "r", giftName: "Rose", side: "left", percentPerCoin: 1, maxGainPercent: 12 }] };
    games.updateSettings("s", { overlay }, 1000);
    expect(games.hit("s", { ruleId: "r", diamondCount: 100 }, 1000).leftPower).toBe(12);
    const before = games.current("s", 1000);
    expect(games.hit("s", { amount: "x" }, 1000)).toBe(before);
    expect(games.hit("s", { amount: 0 }, 1000)).toBe(before);
  });
});
