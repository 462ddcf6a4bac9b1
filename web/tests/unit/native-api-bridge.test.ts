import { describe, expect, it } from "vitest";
import type { DesktopApi } from "@/lib/desktop-api";
import { answerBridgeRequest, type BridgeDeps } from "@/lib/bridge/bridge-routes";
import { createNativeStore } from "@/lib/bridge/in-page-feed";
import { InPageGames } from "@/lib/bridge/in-page-game";
import { bridgeModeFor } from "@/lib/bridge/install-bridge";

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
    expect(await ask(d, "POST", "/api/tiktok/highlight", { seq: 99 })).toEqual({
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
