import { afterEach, describe, expect, it, vi } from "vitest";
import { storeUsername } from "@/lib/connector/connector-actions";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("storing the connector's user name", () => {
  it("reads the stored document and changes only the user name, keeping settings saved elsewhere", async () => {
    const stored = {
      tiktok: { username: "lama", mode: "webcast" },
      chatOverlay: { theme: "neon", maxMessages: 7 },
      gameSettings: { countdownSeconds: 12 },
    };
    const calls: { url: string; method: string; body?: unknown }[] = [];
    vi.stubGlobal(
      "fetch",
      vi.fn(async (url: string, init?: RequestInit) => {
        const method = init?.method ?? "GET";
        calls.push({ url, method, body: init?.body ? JSON.parse(String(init.body)) : undefined });
        return new Response(JSON.stringify(method === "GET" ? stored : { ok: true }), {
          headers: { "Content-Type": "application/json" },
        });
      }),
    );

    await storeUsername("ses_a b", "rina");

    expect(calls.map((c) => [c.method, c.url])).toEqual([
      ["GET", "/api/state?sid=ses_a%20b"],
      ["PUT", "/api/state?sid=ses_a%20b"],
    ]);
    expect(calls[1].body).toMatchObject({
      tiktok: { username: "rina", mode: "webcast" },
      chatOverlay: { theme: "neon", maxMessages: 7 },
      gameSettings: { countdownSeconds: 12 },
    });
  });
});
