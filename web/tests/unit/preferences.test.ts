// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  getDesktopPreference,
  migrateLocalStoragePreference,
  setDesktopPreference,
} from "@/lib/preferences";
import { installBridgeStandIn, removeBridgeStandIn } from "./support/bridge-stand-in";

// A stored record as the program answers it: {value, updatedAt}, or null.
const stored = (value: unknown) => ({ value, updatedAt: 1 });

function answerHttp(status: number, body: unknown) {
  const fetchMock = vi.fn(async () => new Response(JSON.stringify(body), { status }));
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  removeBridgeStandIn();
  vi.unstubAllGlobals();
});

describe("getDesktopPreference", () => {
  // The answer's `value` member and what the read gives.
  const cases: [string, unknown, unknown][] = [
    ["a stored record", stored(3), 3],
    ["a record wrapping a record", { value: { value: 3 } }, { value: 3 }],
    ["a plain number", 3, 3],
    ["nothing stored", null, null],
    ["a record of a text", stored("en"), "en"],
  ];

  it.each(cases)("by HTTP: %s", async (_name, value, expected) => {
    const fetchMock = answerHttp(200, { ok: value !== null, namespace: "n", key: "k", value });
    expect(await getDesktopPreference("n", "k")).toEqual(expected);
    expect(fetchMock).toHaveBeenCalledWith("/api/preferences?namespace=n&key=k", { cache: "no-store" });
  });

  it.each(cases)("by command: %s", async (_name, value, expected) => {
    const fetchMock = answerHttp(500, {});
    const calls = installBridgeStandIn(() => ({ ok: value !== null, namespace: "n", key: "k", value }));
    expect(await getDesktopPreference("n", "k")).toEqual(expected);
    expect(calls).toEqual([{ cmd: "get_preference", args: { namespace: "n", key: "k" } }]);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it("reads as not set when the request fails", async () => {
    answerHttp(500, { error: "x" });
    expect(await getDesktopPreference("n", "k")).toBeUndefined();
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("offline"))));
    expect(await getDesktopPreference("n", "k")).toBeUndefined();
  });
});

describe("setDesktopPreference", () => {
  it("writes by HTTP outside the windows and swallows failures", async () => {
    const fetchMock = answerHttp(200, { ok: true });
    await setDesktopPreference("ui", "language", "en");
    expect(fetchMock).toHaveBeenCalledWith("/api/preferences", {
      method: "PUT",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ namespace: "ui", key: "language", value: "en" }),
      cache: "no-store",
    });
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("offline"))));
    await expect(setDesktopPreference("ui", "language", "id")).resolves.toBeUndefined();
  });

  it("writes by command inside a window", async () => {
    const calls = installBridgeStandIn(() => null);
    await setDesktopPreference("dock", "velmo-dock-theme", "dark");
    expect(calls).toEqual([{ cmd: "set_preference", args: { namespace: "dock", key: "velmo-dock-theme", value: "dark" } }]);
  });
});

describe("migrateLocalStoragePreference", () => {
  it("copies an older browser value once, when nothing is stored, and leaves it in place", async () => {
    const values = new Map<string, unknown>();
    installBridgeStandIn((cmd, args) => {
      if (cmd === "set_preference") values.set(String(args.key), args.value);
      const value = values.has(String(args.key)) ? stored(values.get(String(args.key))) : null;
      return { ok: value !== null, namespace: args.namespace, key: args.key, value };
    });
    window.localStorage.setItem("velmo-dock-notif.volume", "0.4");
    expect(await migrateLocalStoragePreference("dock-notification", "velmo-dock-notif.volume", "velmo-dock-notif.volume", Number)).toBe(0.4);
    expect(values.get("velmo-dock-notif.volume")).toBe(0.4);
    expect(window.localStorage.getItem("velmo-dock-notif.volume")).toBe("0.4");
    window.localStorage.setItem("velmo-dock-notif.volume", "0.9");
    expect(await migrateLocalStoragePreference("dock-notification", "velmo-dock-notif.volume", "velmo-dock-notif.volume", Number)).toBe(0.4);
  });

  it("keeps a stored null and copies nothing", async () => {
    const calls = installBridgeStandIn(() => ({ ok: true, namespace: "ui", key: "language", value: { value: null, updatedAt: 1 } }));
    window.localStorage.setItem("velmo-dashboard-language", "en");
    expect(await migrateLocalStoragePreference("ui", "language", "velmo-dashboard-language")).toBeNull();
    expect(calls.map((c) => c.cmd)).toEqual(["get_preference"]);
  });

  it("gives undefined when neither is there", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("offline"))));
    expect(await migrateLocalStoragePreference("ui", "language", "velmo-dashboard-language")).toBeUndefined();
  });
});
