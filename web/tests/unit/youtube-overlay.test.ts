import { describe, expect, it } from "vitest";
import { accentsFromPixels, defaultAccents } from "@/lib/youtube/accent";
import { mustHoldBack, observeActivity, staleAfterMs } from "@/lib/youtube/hold-back";
import {
  bandTarget,
  barHeightPercent,
  easeFactor,
  ledCellOpacity,
  litCells,
  radialSizePercent,
  stateBands,
  syntheticBands,
  wavePoints,
} from "@/lib/youtube/overlay-bands";
import { nextQueuePollDelay } from "@/lib/youtube/queue-poll";
import {
  formatDuration,
  getSimpleTrackText,
  getTemplateMeta,
  getTrackTitleArtist,
  monotonicTime,
  playerSubtitle,
  progressOf,
  requesterInitials,
  safeVisualizer,
} from "@/lib/youtube/templates";

describe("YouTube template meta", () => {
  it.each<[string | undefined, "player" | "playlist", string, number, number]>([
    ["classic", "player", "classic", 560, 250],
    ["audio-orbit", "player", "audio-orbit", 980, 390],
    ["coral", "player", "coral", 278, 164],
    ["velmo-playlist", "playlist", "velmo-playlist", 560, 620],
    ["compact-playlist", "playlist", "compact-playlist", 240, 314],
    [undefined, "playlist", "classic-playlist", 500, 700],
    ["", "player", "classic", 560, 250],
    ["nope", "playlist", "classic", 560, 250],
  ])("%s as %s is %s at %dx%d", (template, kind, id, width, height) => {
    expect(getTemplateMeta(template, kind)).toMatchObject({ id, width, height });
  });

  it("lists as many waiting tracks as each playlist holds", () => {
    const rows = Object.fromEntries(
      ["classic-playlist", "playlist-ui", "compact-playlist", "coral-playlist", "velmo-playlist"].map((id) => [id, getTemplateMeta(id, "playlist").rows]),
    );
    expect(rows).toEqual({ "classic-playlist": 12, "playlist-ui": 6, "compact-playlist": 6, "coral-playlist": 9, "velmo-playlist": 6 });
  });

  it.each([
    ["waveform", "waveform"],
    ["both", "both"],
    ["bars", "classic-leds"],
    [undefined, "classic-leds"],
  ])("keeps visualiser %s as %s", (value, safe) => {
    expect(safeVisualizer(value)).toBe(safe);
  });

  it.each([
    [{ title: "Lathi", artist: "Weird Genius" }, "Weird Genius - Lathi"],
    [{ title: "Weird Genius - Lathi (Official)", artist: "weird genius" }, "Weird Genius - Lathi (Official)"],
    [{ title: "Lathi", artist: "" }, "Lathi"],
    [{ title: "", artist: "Tulus" }, "Tulus"],
    [null, "fallback"],
  ])("simple text of %j is %s", (track, text) => {
    expect(getSimpleTrackText(track, "fallback")).toBe(text);
  });

  it("joins title and artist", () => {
    expect(getTrackTitleArtist({ title: "Hati-Hati", artist: "Tulus" })).toBe("Hati-Hati - Tulus");
    expect(getTrackTitleArtist({ title: "Hati-Hati", artist: "" })).toBe("Hati-Hati");
  });

  it.each([
    [0, "0:00"],
    [59.4, "0:59"],
    [59.5, "1:00"],
    [281, "4:41"],
    [3725, "62:05"],
    [-3, "0:00"],
  ])("formats %d s as %s", (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });

  it("writes the player texts", () => {
    expect(requesterInitials("budi santoso wijaya")).toBe("BS");
    expect(requesterInitials("@ana")).toBe("A");
    expect(requesterInitials("  ")).toBe("P");
    expect(playerSubtitle(null)).toBe('Ketik "play judul lagu" di kolom komentar');
    expect(playerSubtitle({ artist: "", requestedBy: "@ana" })).toBe("YouTube Playlist · diminta oleh @ana");
    expect(playerSubtitle({ artist: "Tulus", requestedBy: "" })).toBe("Tulus · diminta oleh @Velmo");
  });

  it("never lets the bar run past the end or jump back", () => {
    expect(progressOf(84, 281).elapsed).toBe(84);
    expect(progressOf(300, 281)).toEqual({ elapsed: 281, percent: 100 });
    expect(progressOf(5, 0)).toEqual({ elapsed: 0, percent: 0 });
    expect(monotonicTime({ trackId: "a", time: 10 }, "a", 9.5)).toBe(9.5);
    expect(monotonicTime({ trackId: "a", time: 10 }, "a", 9)).toBe(10);
    expect(monotonicTime({ trackId: "a", time: 10 }, "b", 0)).toBe(0);
  });
});

describe("YouTube visualiser helpers", () => {
  it("takes the state's first 32 bands, clamped and padded", () => {
    const bands = stateBands([2, -1, 0.5, Number.NaN, ...new Array(40).fill(0.3)]);
    expect(bands).toHaveLength(32);
    expect(bands.slice(0, 5)).toEqual([1, 0, 0.5, 0, 0.3]);
    expect(stateBands(undefined)).toEqual(new Array(32).fill(0));
  });

  it("keeps the synthetic wave between 0.02 and 0.46", () => {
    for (const t of [0, 1.3, 17, 240]) {
      const bands = syntheticBands(t);
      expect(bands).toHaveLength(32);
      expect(Math.min(...bands)).toBeGreaterThanOrEqual(0.02);
      expect(Math.max(...bands)).toBeLessThanOrEqual(0.46);
    }
    expect(syntheticBands(0)[0]).toBeCloseTo(0.18, 6);
  });

  it.each([
    ["own analyser data", { own: [0.5], reported: [0.9], playing: true, ageMs: 0, playbackTime: 0 }, "own"],
    ["reported bands", { reported: [0.9], playing: true, ageMs: 100, playbackTime: 0 }, "state"],
    ["silent reported bands while playing", { reported: [0, 0], playing: true, ageMs: 100, playbackTime: 3 }, "synthetic"],
    ["stale values", { reported: [0.9], playing: true, ageMs: 701, playbackTime: 0 }, "stale"],
    ["nothing playing", { reported: [0.9], playing: false, ageMs: 0, playbackTime: 0 }, "stale"],
  ] as const)("moves toward %s", (_name, input, source) => {
    const target = bandTarget({ ...input, own: "own" in input ? [...input.own] : undefined, reported: [...input.reported] });
    expect(target.source).toBe(source);
    expect(target.bands).toHaveLength(32);
    if (source === "stale") expect(target.bands.every((b) => b === 0)).toBe(true);
  });

  it("eases independently of the frame rate", () => {
    expect(easeFactor(0.32, 16.67)).toBeCloseTo(0.32, 6);
    expect(easeFactor(0.32, 33.34)).toBeCloseTo(1 - 0.68 ** 2, 6);
    expect(easeFactor(0.08, 0)).toBe(0);
  });

  it("draws LEDs, bars, the wave and the pulse", () => {
    expect([litCells(0, 10), litCells(0.01, 10), litCells(0.55, 10), litCells(1.4, 10)]).toEqual([1, 1, 6, 10]);
    expect(ledCellOpacity(0, 10, 5, true)).toBeCloseTo(0.34);
    expect(ledCellOpacity(9, 10, 10, true)).toBeCloseTo(0.92);
    expect(ledCellOpacity(2, 10, 5, false)).toBe(0.18);
    expect([ledCellOpacity(6, 10, 5, true), ledCellOpacity(6, 10, 5, false)]).toEqual([0.07, 0.04]);
    expect([barHeightPercent(0), barHeightPercent(0.5), barHeightPercent(2)]).toEqual([8, 50, 100]);
    expect(wavePoints([0, 1])).toBe("0.00,52.32 100.00,12.00");
    expect([radialSizePercent(0), radialSizePercent(1)]).toEqual([34, 78]);
  });
});

describe("YouTube queue polling", () => {
  it.each([
    [{ hidden: false, failed: false, busy: true }, 1200],
    [{ hidden: false, failed: false, busy: false }, 3000],
    [{ hidden: false, failed: true, busy: true }, 3000],
    [{ hidden: true, failed: false, busy: true }, 10_000],
    [{ hidden: true, failed: true, busy: false }, 10_000],
  ])("%j waits %d ms", (inputs, delay) => {
    expect(nextQueuePollDelay(inputs)).toBe(delay);
  });
});

describe("orbit accent colour", () => {
  const pixels = (rgba: number[], count = 1600) => Uint8ClampedArray.from({ length: count * 4 }, (_, i) => rgba[i % 4]);

  it.each([
    ["a red artwork", pixels([220, 40, 40, 255]), { primary: "#dc2828", secondary: "#eb8282" }],
    ["a grey artwork", pixels([128, 128, 128, 255]), defaultAccents],
    ["a see-through artwork", pixels([220, 40, 40, 100]), defaultAccents],
    ["a black artwork", pixels([5, 5, 10, 255]), defaultAccents],
    ["nothing", new Uint8ClampedArray(0), defaultAccents],
  ])("%s", (_name, data, accents) => {
    expect(accentsFromPixels(data)).toEqual(accents);
  });

  it("counts only every fourth pixel", () => {
    // Pixels 0, 4, 8 ... are blue, the others red: the average is blue.
    const data = new Uint8ClampedArray(40 * 4 * 4);
    for (let p = 0; p < 160; p += 1) data.set(p % 4 === 0 ? [30, 60, 220, 255] : [220, 30, 30, 255], p * 4);
    expect(accentsFromPixels(data).primary).toBe("#1e3cdc");
  });
});

describe("YouTube overlay hold-back", () => {
  const state = (changes: Partial<Parameters<typeof mustHoldBack>[0]> = {}) => ({
    activeClientId: "page-b",
    playbackOwner: "overlay",
    isPlaying: true,
    currentTime: 10,
    visualizerSeq: 4,
    playbackSeq: 1,
    ...changes,
  });

  it.each([
    ["another page playing with fresh reports", state(), 1000, true],
    ["another page that claimed and has not started yet", state({ isPlaying: false }), 1000, true],
    ["another page gone quiet", state(), staleAfterMs + 1, false],
    ["no active client", state({ activeClientId: "" }), 0, false],
    ["this page active", state({ activeClientId: "page-a" }), 0, false],
    ["the main window's player", state({ playbackOwner: "main-app" }), 0, false],
    ["an active client without owner", state({ playbackOwner: "" }), 0, false],
  ])("%s", (_name, observed, age, hold) => {
    const activity = observeActivity(undefined, observed, 0);
    expect(mustHoldBack(observed, "page-a", activity, age)).toBe(hold);
  });

  it("stays fresh while the reports move the state, and goes stale when they stop", () => {
    let activity = observeActivity(undefined, state({ currentTime: 1 }), 0);
    activity = observeActivity(activity, state({ currentTime: 2.2 }), 3000);
    expect(mustHoldBack(state({ currentTime: 2.2 }), "page-a", activity, 6000)).toBe(true);
    activity = observeActivity(activity, state({ currentTime: 2.2 }), 7100);
    expect(activity.changedAt).toBe(3000);
    expect(mustHoldBack(state({ currentTime: 2.2 }), "page-a", activity, 7100)).toBe(false);
  });

  it("never holds back without an observation", () => {
    expect(mustHoldBack(state(), "page-a", undefined, 0)).toBe(false);
  });
});
