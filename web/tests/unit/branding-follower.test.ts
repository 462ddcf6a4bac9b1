import { afterEach, describe, expect, it, vi } from "vitest";
import {
  brandingCharTiming,
  brandingDisplayMs,
  brandingDrawnFontSize,
  brandingGapMs,
  brandingScrollRows,
  brandingScrollTiming,
  brandingShownTexts,
  searchBarStart,
  searchBarStep,
  slotCharacters,
  slotSigns,
  slotStart,
  slotStep,
  type SearchBarState,
  type SlotState,
} from "@/lib/branding/branding-focus";
import { FollowerAlertStage, followerShowMs, newestFollow, type FollowerBannerView } from "@/lib/follower/follower-alert";

afterEach(() => vi.useRealTimers());

describe("brand showcase values", () => {
  it.each([
    [3, 3000],
    [0.2, 800],
    [45, 30000],
    ["x", 800],
    [Number.NaN, 800],
  ])("shows a text for %j s as %i ms", (seconds, ms) => {
    expect(brandingDisplayMs(seconds)).toBe(ms);
  });

  it.each([
    [0.35, 350],
    [-1, 0],
    [12, 10000],
    [undefined, 0],
  ])("waits %j s between texts as %i ms", (seconds, ms) => {
    expect(brandingGapMs(seconds)).toBe(ms);
  });

  it("shows the trimmed texts that are not blank", () => {
    expect(brandingShownTexts(["  Follow ", "", "   ", "Like", 4])).toEqual(["Follow", "Like"]);
    expect(brandingShownTexts(undefined)).toEqual([]);
  });

  it("shrinks a long text to fit: 20 characters on the 1080 px stage draw at 75.08 px", () => {
    expect(brandingDrawnFontSize(96, 1080 * 0.88, 20)).toBeCloseTo(75.08);
    expect(brandingDrawnFontSize(96, 1080 * 0.88, 5)).toBe(96);
  });

  it("times the characters: staggered in, last one out first", () => {
    const t = brandingCharTiming("fade", 5);
    expect([t.enterDelayMs(0), t.enterDelayMs(4), t.exitDelayMs(4), t.exitDelayMs(0), t.leaveMs]).toEqual([40, 112, 0, 48, 388]);
    expect(brandingCharTiming("pop", 1).durationMs).toBe(420);
  });

  it.each([
    [3000, 350, 3350, 900],
    [800, 0, 1400, 504],
    [1200, 100, 1400, 504],
  ])("steps the wheel for D=%i G=%i every %i ms, moving %i ms", (d, g, step, move) => {
    expect(brandingScrollTiming(d, g)).toEqual({ stepMs: step, moveMs: move });
  });

  it("draws the wheel's four rows around the index, wrapping", () => {
    expect(brandingScrollRows(["a", "b", "c"], 0)).toEqual(["c", "a", "b", "c"]);
    expect(brandingScrollRows(["a"], 5)).toEqual(["a", "a", "a", "a"]);
  });
});

describe("search bar", () => {
  it("types, holds, erases and moves on to the next text", () => {
    const texts = ["Ab", "C"];
    const steps: [string, number][] = [];
    let state: SearchBarState = searchBarStart;
    for (let i = 0; i < 10; i++) {
      const { next, waitMs } = searchBarStep(state, texts, 3000, 500);
      steps.push([`${next.index}:${next.phase}:${next.typed}`, waitMs]);
      state = next;
    }
    expect(steps).toEqual([
      ["0:typing:A", 42],
      ["0:typing:Ab", 42],
      ["0:holding:Ab", 120],
      ["0:erasing:Ab", 3000],
      ["0:erasing:A", 26],
      ["0:erasing:", 26],
      ["1:typing:", 500],
      ["1:typing:C", 42],
      ["1:holding:C", 120],
      ["1:erasing:C", 3000],
    ]);
  });

  it("types an emoji as one character", () => {
    expect(searchBarStep({ index: 0, typed: "", phase: "typing" }, ["😀x"], 1000, 0).next.typed).toBe("😀");
  });
});

describe("slot machine", () => {
  it("reveals after 42 ms and then every 58 ms, holds D + G, then starts the next text", () => {
    const waits: number[] = [];
    let state: SlotState = slotStart;
    const seen: string[] = [];
    for (let i = 0; i < 5; i++) {
      const { next, waitMs } = slotStep(state, ["abc", "de"], 2000, 300);
      waits.push(waitMs);
      seen.push(`${next.index}:${next.revealed}:${next.done}`);
      state = next;
    }
    expect(waits).toEqual([42, 58, 58, 2300, 42]);
    expect(seen).toEqual(["0:1:false", "0:2:false", "0:3:true", "1:0:false", "1:1:false"]);
  });

  it("shows revealed characters and blanks as they are, others as random signs", () => {
    const chars = slotCharacters("ab cd", 1, () => 0.999);
    expect(chars).toEqual(["a", "*", " ", "*", "*"]);
    expect(slotCharacters("xyz", 0, () => 0).every((c) => slotSigns.includes(c))).toBe(true);
  });
});

describe("follower alert", () => {
  const follow = (n: number) => ({ id: `f${n}`, seq: n, eventType: "follow", username: `fan${n}` });

  it("takes the newest follow of an answer, by type or by action", () => {
    expect(newestFollow([follow(1), { eventType: "message" }, follow(2), { eventType: "like" }])?.id).toBe("f2");
    expect(newestFollow([{ eventType: "message", actions: { followed: true }, id: "a" }])?.id).toBe("a");
    expect(newestFollow([{ eventType: "gift" }])).toBeUndefined();
  });

  it.each([
    [4.5, 4500],
    [0.2, 1000],
    ["x", 1000],
  ])("shows a banner for %j s as %i ms", (seconds, ms) => {
    expect(followerShowMs(seconds)).toBe(ms);
  });

  function stage(seconds = 2) {
    vi.useFakeTimers();
    const views: (FollowerBannerView | undefined)[] = [];
    const s = new FollowerAlertStage(() => followerShowMs(seconds), (v) => views.push(v));
    const now = () => {
      const v = views.at(-1);
      return v ? `${v.entry.username}${v.exiting ? ":leaving" : ""}` : "none";
    };
    return { s, now };
  }

  it("shows a banner on an empty stage for S + 420 ms, then lets it leave for 420 ms", () => {
    const { s, now } = stage(2);
    s.show(follow(1));
    vi.advanceTimersByTime(2419);
    expect(now()).toBe("fan1");
    vi.advanceTimersByTime(1);
    expect(now()).toBe("fan1:leaving");
    vi.advanceTimersByTime(420);
    expect(now()).toBe("none");
  });

  it("replaces a shown banner 420 ms after the new follow, and shows it for S", () => {
    const { s, now } = stage(2);
    s.show(follow(1));
    vi.advanceTimersByTime(1000);
    s.show(follow(2));
    expect(now()).toBe("fan1:leaving");
    vi.advanceTimersByTime(420);
    expect(now()).toBe("fan2");
    vi.advanceTimersByTime(2000);
    expect(now()).toBe("fan2:leaving");
  });

  it("loops the preview sample: S + 420 shown, 420 leaving, 700 away", () => {
    const { s, now } = stage(1);
    s.loopSample();
    expect(now()).toBe("username");
    vi.advanceTimersByTime(1420);
    expect(now()).toBe("username:leaving");
    vi.advanceTimersByTime(420);
    expect(now()).toBe("none");
    vi.advanceTimersByTime(700);
    expect(now()).toBe("username");
    s.dispose();
  });
});
