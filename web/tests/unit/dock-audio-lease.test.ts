// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dockAudioClientType, startDockAudioLease } from "@/lib/dock/dock-audio-lease";

/** A lease server stand-in: answers claims with `canPlay` (or fails them) and records every request. */
function leaseServer() {
  const calls: { path: string; body: Record<string, unknown> }[] = [];
  let canPlay: boolean | "fail" = true;
  const fetchImpl = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const path = String(input);
    calls.push({ path, body: JSON.parse(String(init?.body ?? "{}")) });
    if (path.endsWith("/release")) return new Response("{}");
    if (canPlay === "fail") throw new Error("down");
    return new Response(JSON.stringify({ ok: true, canPlay }));
  }) as unknown as typeof fetch;
  const claims = () => calls.filter((c) => c.path.endsWith("/audio-lease")).length;
  const releases = () => calls.filter((c) => c.path.endsWith("/release")).length;
  return { fetchImpl, calls, claims, releases, answer: (v: boolean | "fail") => (canPlay = v) };
}

let hidden = false;
beforeEach(() => {
  vi.useFakeTimers();
  hidden = false;
  Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
  vi.stubGlobal("navigator", { ...navigator, sendBeacon: undefined });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const settle = () => vi.advanceTimersByTimeAsync(0);
function setHidden(value: boolean) {
  hidden = value;
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("the dock's audio lease", () => {
  it.each([
    ["?dock=dialog", "http:", "dialog"],
    ["", "velmo:", "dialog"],
    ["", "http:", "url"],
    ["?dock=other", "http:", "url"],
  ])("client type for query %j on %s is %s", (search, protocol, type) => {
    expect(dockAudioClientType({ search, protocol })).toBe(type);
  });

  it("claims at once and every 2000 ms, and follows each answer; a failed claim silences", async () => {
    const server = leaseServer();
    const permission = vi.fn();
    const stop = startDockAudioLease({ clientType: "url", onPermission: permission, fetchImpl: server.fetchImpl, origin: "" });
    await settle();
    expect(server.calls[0]).toMatchObject({ path: "/api/dock/audio-lease", body: { clientType: "url" } });
    expect(String(server.calls[0].body.clientId)).toMatch(/^dock-audio-/);
    expect(permission).toHaveBeenLastCalledWith(true);
    server.answer(false);
    await vi.advanceTimersByTimeAsync(2000);
    expect(permission).toHaveBeenLastCalledWith(false);
    server.answer("fail");
    await vi.advanceTimersByTimeAsync(2000);
    expect(permission).toHaveBeenLastCalledWith(false);
    expect(server.claims()).toBe(3);
    stop();
    await settle();
    expect(server.releases()).toBe(1);
  });

  it("a dock window hidden and shown again claims only after it is focused", async () => {
    const server = leaseServer();
    const permission = vi.fn();
    const stop = startDockAudioLease({ clientType: "dialog", onPermission: permission, fetchImpl: server.fetchImpl, origin: "" });
    await settle();
    expect(server.claims()).toBe(1);

    setHidden(true);
    await vi.advanceTimersByTimeAsync(4000);
    expect(permission).toHaveBeenLastCalledWith(false);
    expect(server.claims()).toBe(1);
    expect(server.releases()).toBe(3); // on hiding, then on every tick while hidden

    setHidden(false);
    await vi.advanceTimersByTimeAsync(4000);
    expect(server.claims()).toBe(1);

    window.dispatchEvent(new Event("focus"));
    await settle();
    expect(server.claims()).toBe(2);
    expect(permission).toHaveBeenLastCalledWith(true);
    stop();
  });

  it("gives the lease up when the page is left", async () => {
    const server = leaseServer();
    const permission = vi.fn();
    const stop = startDockAudioLease({ clientType: "dialog", onPermission: permission, fetchImpl: server.fetchImpl, origin: "" });
    await settle();
    window.dispatchEvent(new Event("pagehide"));
    await settle();
    expect(server.releases()).toBe(1);
    expect(permission).toHaveBeenLastCalledWith(false);
    stop();
  });

  it("a browser tab claims again as soon as it is visible", async () => {
    const server = leaseServer();
    const stop = startDockAudioLease({ clientType: "url", onPermission: () => undefined, fetchImpl: server.fetchImpl, origin: "" });
    await settle();
    setHidden(true);
    setHidden(false);
    await settle();
    expect(server.claims()).toBe(2);
    stop();
  });
});
