import { describe, expect, it, vi } from "vitest";
import { bandCount, bandEdges, levelsFromFrequencyData, silentLevels } from "@/lib/youtube/audio-bands";
import { playbackValues, sendPlayerReport } from "@/lib/youtube/player-reports";
import { readYouTubeState } from "@/lib/youtube/youtube-state";

describe("visualiser bands", () => {
  it("covers every one of 1024 bins once, from the low end up, each band at least one bin wide", () => {
    const edges = Array.from({ length: bandCount }, (_, i) => bandEdges(i, 1024));
    expect(edges[0]).toEqual([0, 3]);
    expect(edges[1]).toEqual([2, 8]);
    expect(edges[31]).toEqual([968, 1024]);
    for (const [start, end] of edges) expect(end - start).toBeGreaterThanOrEqual(1);
    for (let i = 1; i < bandCount; i += 1) expect(edges[i][0]).toBeGreaterThanOrEqual(edges[i - 1][0]);
  });

  it.each([
    ["silence", 0, 0, 0],
    ["full scale clamps to 1", 255, 1, 1],
    ["a quarter", 64, Math.min(1, 1.22 * (64 / 255) ** 0.72), Math.min(1, 1.8 * 1.22 * (64 / 255) ** 0.72)],
  ])("%s", (_, value, band, level) => {
    const result = levelsFromFrequencyData(new Uint8Array(1024).fill(value));
    expect(result.bands).toHaveLength(32);
    for (const b of result.bands) expect(b).toBeCloseTo(band, 6);
    expect(result.level).toBeCloseTo(level, 6);
  });

  it("weighs a band's peak with its mean", () => {
    const data = new Uint8Array(1024);
    data[968] = 255; // one loud bin in the top band of 56 bins
    const top = levelsFromFrequencyData(data).bands[31];
    expect(top).toBeCloseTo(1.22 * ((0.72 * (255 / 56) + 0.28 * 255) / 255) ** 0.72, 6);
  });

  it("is silent with 32 zeros when nothing plays", () => {
    expect(silentLevels()).toEqual({ level: 0, bands: new Array(32).fill(0) });
  });
});

describe("player reports", () => {
  it("posts the report as JSON without caching and reads the answer's state", async () => {
    const fetchImpl = vi.fn(async () =>
      new Response(JSON.stringify({ ok: true, skipped: "overlay-audio-active", state: { activeClientId: "x", playbackMode: "main-app-audio" } })),
    );
    const answer = await sendPlayerReport(
      { action: "ended", clientId: "main-youtube-player", owner: "main-app" },
      { origin: "http://127.0.0.1:18991", fetchImpl: fetchImpl as unknown as typeof fetch },
    );
    expect(fetchImpl).toHaveBeenCalledWith("http://127.0.0.1:18991/api/youtube/player", expect.objectContaining({ method: "POST", cache: "no-store" }));
    const init = (fetchImpl.mock.calls[0] as unknown as [string, RequestInit])[1];
    expect(JSON.parse(String(init.body))).toEqual({ action: "ended", clientId: "main-youtube-player", owner: "main-app" });
    expect(answer).toMatchObject({ ok: true, skipped: "overlay-audio-active", state: { activeClientId: "x", playbackMode: "main-app-audio" } });
  });

  it("gives undefined for a failed request or an unreadable answer", async () => {
    const down = vi.fn(async () => Promise.reject(new TypeError("Failed to fetch")));
    expect(await sendPlayerReport({ action: "claim", clientId: "c", owner: "o" }, { fetchImpl: down as unknown as typeof fetch })).toBeUndefined();
    const garbage = vi.fn(async () => new Response("not json"));
    expect(await sendPlayerReport({ action: "claim", clientId: "c", owner: "o" }, { fetchImpl: garbage as unknown as typeof fetch })).toBeUndefined();
  });

  it("takes the element's position and finite duration, else the track's", () => {
    const levels = { level: 0.5, bands: [0.5] };
    expect(playbackValues({ currentTime: 12, duration: Number.NaN, paused: false }, 200, true, levels)).toEqual({
      currentTime: 12, duration: 200, paused: false, isPlaying: true, audioLevel: 0.5, audioBands: [0.5],
    });
    expect(playbackValues({ currentTime: 3, duration: 180.5, paused: true }, 200, true, levels)).toMatchObject({ duration: 180.5, isPlaying: false });
    expect(playbackValues({ currentTime: 3, duration: Infinity, paused: false }, undefined, false, levels)).toMatchObject({ duration: 0, isPlaying: false });
  });
});

describe("queue state", () => {
  it("reads a partial answer with empty values and the overlay mode by default", () => {
    const state = readYouTubeState({ current: { id: "a", audioUrl: "http://x/a.m4a" }, queue: [{ id: "b" }, 7] });
    expect(state).toMatchObject({ current: { id: "a", audioUrl: "http://x/a.m4a", title: "" }, playbackMode: "overlay-audio", activeClientId: "" });
    expect(state?.queue.map((t) => t.id)).toEqual(["b"]);
    expect(readYouTubeState([1])).toBeUndefined();
  });
});
