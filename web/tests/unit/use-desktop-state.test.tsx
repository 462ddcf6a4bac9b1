// @vitest-environment jsdom
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { saveBeforeLoadError, useDesktopState } from "@/lib/desktop-state/use-desktop-state";
import { defaultState } from "@/lib/state/document";

type Stored = Record<string, unknown>;

function serveState(store: Map<string, Stored>, options: { down?: boolean } = {}) {
  const calls: string[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init?: RequestInit) => {
      calls.push(`${init?.method ?? "GET"} ${url}`);
      if (options.down) throw new TypeError("Failed to fetch");
      const sid = new URL(url, "http://page.test").searchParams.get("sid") ?? "default";
      if (init?.method === "PUT") store.set(sid, JSON.parse(String(init.body)));
      return new Response(JSON.stringify(store.get(sid) ?? { schemaVersion: 1 }), { status: 200 });
    }),
  );
  return calls;
}

afterEach(() => vi.unstubAllGlobals());

describe("useDesktopState", () => {
  it("loads the stored document migrated to the current version", async () => {
    const store = new Map<string, Stored>([["ses_a", { schemaVersion: 3, tiktok: { username: "rina" }, extra: 1 }]]);
    const calls = serveState(store);
    const { result } = renderHook(() => useDesktopState("ses_a"));
    expect(result.current.loading).toBe(true);
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.state.schemaVersion).toBe(5);
    expect(result.current.state.tiktok.username).toBe("rina");
    expect((result.current.state as unknown as Stored).extra).toBe(1);
    expect(calls).toEqual(["GET /api/state?sid=ses_a"]);
  });

  it("never shows the first session's document after a switch", async () => {
    const store = new Map<string, Stored>([
      ["ses_a", { tiktok: { username: "first" } }],
      ["ses_b", { tiktok: { username: "second" } }],
    ]);
    serveState(store);
    const seen: string[] = [];
    const { result, rerender } = renderHook(({ sid }) => {
      const handle = useDesktopState(sid);
      seen.push(`${sid}:${handle.state.tiktok.username}`);
      return handle;
    }, { initialProps: { sid: "ses_a" } });
    await waitFor(() => expect(result.current.state.tiktok.username).toBe("first"));
    seen.length = 0;
    rerender({ sid: "ses_b" });
    await waitFor(() => expect(result.current.state.tiktok.username).toBe("second"));
    expect(seen.filter((s) => s.startsWith("ses_b:first"))).toEqual([]);
  });

  it("works on the defaults when the server is down and refuses to save them", async () => {
    const calls = serveState(new Map(), { down: true });
    const { result } = renderHook(() => useDesktopState("ses_a"));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.state).toEqual(defaultState);
    await expect(result.current.save(result.current.state)).rejects.toThrow(saveBeforeLoadError);
    expect(calls.filter((c) => c.startsWith("PUT"))).toEqual([]);
  });

  it("keeps setState local until saved, and adopts the saved document", async () => {
    const store = new Map<string, Stored>([["ses_a", { tiktok: { username: "stored" } }]]);
    serveState(store);
    const { result } = renderHook(() => useDesktopState("ses_a"));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    act(() => result.current.setState({ ...result.current.state, tiktok: { ...result.current.state.tiktok, username: "local" } }));
    expect(result.current.state.tiktok.username).toBe("local");
    await act(() => result.current.reload());
    expect(result.current.state.tiktok.username).toBe("stored");
    const next = { ...result.current.state, schemaVersion: 2, tiktok: { ...result.current.state.tiktok, username: "saved" } };
    await act(async () => {
      const saved = await result.current.save(next);
      expect(saved.schemaVersion).toBe(5);
    });
    expect(store.get("ses_a")).toMatchObject({ schemaVersion: 5, tiktok: { username: "saved" } });
    expect(result.current.state.tiktok.username).toBe("saved");
  });
});
