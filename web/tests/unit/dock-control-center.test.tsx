// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DockControlCenter } from "@/components/dock/dock-control-center";

type Handler = (body: Record<string, unknown>, url: URL) => unknown | [number, unknown];

/** The local API as the dock sees it: a feed, the catalog, the queues and the posts it receives. */
function localApi() {
  const feed: Record<string, unknown>[] = [];
  const posts: { path: string; method: string; body: Record<string, unknown> }[] = [];
  let highlight: (seq: number) => [number, unknown] = () => [200, { ok: true }];
  const routes: Record<string, Handler> = {
    "GET /api/tiktok/messages": (_, url) => {
      const since = Number(url.searchParams.get("since") ?? 0);
      const messages = feed.filter((e) => (e.seq as number) > since);
      return { messages, latestSeq: feed.length ? feed.at(-1)!.seq : 0, clearSeq: 0, eventTotals: {}, status: { isConnected: true } };
    },
    "GET /api/gifts/catalog": () => ({ gifts: [{ key: "lion", giftId: 1, giftName: "Lion", diamondCount: 29999 }, { key: "rose", giftId: 5655, giftName: "Rose", diamondCount: 1 }] }),
    "GET /api/youtube/queue": () => ({ seq: 1, current: null, queue: [] }),
    "GET /api/song-requests": () => ({ seq: 1, updatedAt: 1, items: [{ id: "c1", title: "Kangen", artist: "", status: "candidate", confidence: 0.82, requesters: [{ displayName: "Rina" }] }] }),
    "POST /api/tiktok/highlight": (body) => highlight(body.seq as number),
    "POST /api/dock/audio-lease": () => ({ ok: true, canPlay: true }),
    "PATCH /api/song-requests": () => ({ ok: true, state: { seq: 2, items: [], updatedAt: 2 } }),
  };
  const fetchImpl = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input), "http://127.0.0.1:4100");
    const method = init?.method ?? "GET";
    const body = init?.body ? (JSON.parse(String(init.body)) as Record<string, unknown>) : {};
    if (method !== "GET") posts.push({ path: url.pathname, method, body });
    const handler = routes[`${method} ${url.pathname}`];
    const answer = handler ? handler(body, url) : { ok: true };
    const [status, payload] = Array.isArray(answer) ? (answer as [number, unknown]) : [200, answer];
    return new Response(JSON.stringify(payload), { status });
  });
  return { feed, posts, fetchImpl, failHighlight: (fn: typeof highlight) => (highlight = fn) };
}

let api: ReturnType<typeof localApi>;
const audioMade = vi.fn();

beforeEach(() => {
  api = localApi();
  vi.stubGlobal("fetch", api.fetchImpl);
  audioMade.mockReset();
  vi.stubGlobal(
    "Audio",
    class {
      constructor() {
        audioMade();
      }
      addEventListener() {}
      play() {
        return Promise.resolve();
      }
    },
  );
  localStorage.clear();
  localStorage.setItem("velmo-dock-notif.master", "true");
  localStorage.setItem("velmo-dock-sound-alert-rules", JSON.stringify([{ id: "f", enabled: true, trigger: "follow", sound: { title: "Ding", mp3: "/sound/ding.mp3" } }]));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const chat = (seq: number, over: Record<string, unknown> = {}) => ({ seq, eventType: "message", username: `u${seq}`, displayName: `Viewer ${seq}`, message: `halo ${seq}`, time: "10:00", ...over });
// Generous limits: the suite runs beside the native tests on a loaded machine.
const slow = { timeout: 10_000 };
const wait = (ms: number) => act(() => new Promise((r) => setTimeout(r, ms)));

describe("DockControlCenter", () => {
  it("fills the list silently, sounds only new entries, and sends a bubble to the featured chat", async () => {
    api.feed.push(chat(1), chat(2, { eventType: "follow" }));
    render(<DockControlCenter embedded />);
    expect(await screen.findByText("halo 1", {}, slow)).toBeTruthy();
    expect(screen.getByText("followed the live")).toBeTruthy();
    // Wait until the page holds the lease, then a new follow sounds; the first
    // fill's follow never does (it would make a second sound).
    await waitFor(() => expect(api.fetchImpl.mock.calls.some((c) => String(c[0]).endsWith("/api/dock/audio-lease"))).toBe(true));
    await wait(50);
    api.feed.push(chat(3, { eventType: "follow" }));
    await waitFor(() => expect(audioMade).toHaveBeenCalled(), { timeout: 10_000 });
    await wait(700);
    expect(audioMade).toHaveBeenCalledTimes(1);

    await userEvent.click(screen.getByText("halo 1"));
    expect(await screen.findByText("Dikirim ke Featured Chat.", {}, slow)).toBeTruthy();
    expect(api.posts.find((p) => p.path === "/api/tiktok/highlight")?.body).toMatchObject({ seq: 1, message: { seq: 1 } });
    expect(screen.getByText("Selected")).toBeTruthy();
  });

  it("reports an entry gone from the buffer and keeps the selection", async () => {
    api.feed.push(chat(1));
    api.failHighlight(() => [404, { ok: false, error: "message-not-found" }]);
    render(<DockControlCenter embedded />);
    await userEvent.click(await screen.findByText("halo 1", {}, slow));
    expect(await screen.findByText("Pesan sudah tidak ada di buffer, tidak bisa dikirim ke Featured Chat.", {}, slow)).toBeTruthy();
    expect(screen.queryByText("Selected")).toBeNull();
  });

  it("chooses the Rose for the gift test and sends its fields", async () => {
    render(<DockControlCenter embedded />);
    expect(await screen.findByText("Rose - 1", {}, slow)).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Test Gift" }));
    await waitFor(() => expect(api.posts.some((p) => p.path === "/api/tiktok/test")).toBe(true), slow);
    expect(api.posts.find((p) => p.path === "/api/tiktok/test")?.body).toEqual({ target: "gift-alert", giftId: 5655, giftName: "Rose", diamondCount: 1 });
  });

  it("accepts a candidate through the inline form, never with an empty title", async () => {
    render(<DockControlCenter embedded />);
    await userEvent.click(screen.getByRole("tab", { name: "Request" }));
    await userEvent.click(await screen.findByRole("button", { name: "Edit & Terima" }, slow));
    const form = document.querySelector<HTMLElement>("[data-dock-candidate-form]")!;
    const title = within(form).getByLabelText("Judul lagu");
    await userEvent.clear(title);
    expect((within(form).getByRole("button", { name: "Terima" }) as HTMLButtonElement).disabled).toBe(true);
    await userEvent.type(title, "Kangen  ");
    await userEvent.type(within(form).getByLabelText("Penyanyi (opsional)"), "Dewa 19");
    await userEvent.click(within(form).getByRole("button", { name: "Terima" }));
    await waitFor(() => expect(api.posts.some((p) => p.method === "PATCH")).toBe(true), slow);
    expect(api.posts.filter((p) => p.method === "PATCH").map((p) => p.body)).toEqual([{ id: "c1", action: "confirm", title: "Kangen", artist: "Dewa 19" }]);
    expect(await screen.findByText("Playlist diperbarui.", {}, slow)).toBeTruthy();
  });

  it("shows the sound master off when nothing is stored", async () => {
    localStorage.clear();
    render(<DockControlCenter embedded />);
    await waitFor(() => expect(api.fetchImpl).toHaveBeenCalled(), slow);
    expect(screen.getByRole("button", { name: "Aktifkan semua notif" }).getAttribute("title")).toMatch(/^All Notif OFF - /);
  });
});
