import { describe, expect, it, vi } from "vitest";
import { getGiftLeaderboardIncrement, sceneBoardEvents } from "@/lib/leaderboard/board-entries";
import { chooseGiftBoard, chooseLikeBoard } from "@/lib/leaderboard/board-themes";
import { formatListScore, rankListBoard } from "@/lib/leaderboard/list-board";
import { SceneBatcher } from "@/lib/leaderboard/scene-batcher";
import {
  approachFactor,
  gallerySlots,
  orbitRadius,
  orbitVisibleSet,
  royalStageLayout,
  separateBubbles,
  stepBubble,
  type Bubble,
} from "@/lib/leaderboard/scene-geometry";
import { avatarLetter, boardUserKey, formatSceneScore, mergeBoardBatch, rankStandings, type Standings } from "@/lib/leaderboard/standings";

type Entry = Record<string, unknown>;
let seq = 0;
const gift = (username: string, diamondCount: unknown, giftCount: unknown, extra: Entry = {}): Entry => ({
  id: `g${++seq}`,
  seq,
  eventType: "gift",
  username,
  displayName: username.toUpperCase(),
  avatar: `/a/${username}.png`,
  receivedAt: 1000 + seq,
  actions: { giftName: "Rose", diamondCount, giftCount },
  ...extra,
});
const like = (username: string, likeCount: unknown, extra: Entry = {}): Entry => ({
  id: `l${++seq}`,
  seq,
  eventType: "like",
  username,
  displayName: username,
  receivedAt: 1000 + seq,
  actions: { likeCount },
  ...extra,
});

describe("board increments", () => {
  it.each([
    ["10 roses worth 1 diamond each", 1, 10, 10],
    ["one 5-diamond gift", 5, 1, 5],
    ["a combo of 3 gifts worth 99", 99, 3, 297],
    ["no diamond value: the gift count", 0, 4, 4],
    ["a diamond value as text", "2", 3, 6],
    ["no count: one gift", 7, undefined, 7],
    ["nothing known", undefined, undefined, 0],
    ["negative values", -5, -2, 0],
  ])("%s adds %s x %s -> %s", (_name, diamonds, count, expected) => {
    expect(getGiftLeaderboardIncrement(diamonds, count)).toBe(expected);
  });

  it("takes own test entries and live entries into the scenes, never check-ins or other tests", () => {
    const entries = [
      gift("ana", 1, 10),
      gift("bob", 1, 1, { testTarget: "gift-leaderboard" }),
      gift("cid", 1, 1, { testTarget: "gift-alert" }),
      gift("dee", 1, 1, { eventType: "absent" }),
      like("eve", 5),
    ];
    expect(sceneBoardEvents("gift", entries).map((e) => [e.username, e.increment, e.count])).toEqual([
      ["ana", 10, 10],
      ["bob", 1, 1],
    ]);
    // Scenes count a like event without a positive count as one like.
    const likes = sceneBoardEvents("like", [like("eve", 0), like("fay", 30, { testTarget: "like-leaderboard" }), like("gus", 3, { testTarget: "like-alert" })]);
    expect(likes.map((e) => [e.username, e.increment])).toEqual([
      ["eve", 1],
      ["fay", 30],
    ]);
  });
});

describe("list boards", () => {
  it("sums per viewer, keeps first-appearance order for equal totals and shows the latest entry", () => {
    const rows = rankListBoard("gift", [
      gift("bob", 1, 5),
      gift("ana", 5, 1),
      gift("cid", 1, 9),
      gift("bob", 0, 2, { displayName: "Bobby", avatar: "" }),
      gift("tst", 100, 1, { testTarget: "gift-leaderboard" }),
      gift("tsx", 100, 1, { id: "test-9" }),
      gift("ana", 0, 0),
    ]);
    expect(rows.map((r) => [r.key, r.total])).toEqual([
      ["cid", 9],
      ["bob", 7],
      ["ana", 5],
    ]);
    expect(rows[1]).toMatchObject({ displayName: "Bobby", avatar: "/img_placeholder.png" });
  });

  it("ranks likes with a positive count only, with the like board's own tests", () => {
    const rows = rankListBoard("like", [
      like("ana", 3),
      like("bob", 3),
      like("cid", 0),
      like("dee", 50, { testTarget: "like-scatter" }),
      like("eve", 2, { testTarget: "like-leaderboard" }),
      like("", 4, { displayName: "", id: "x1" }),
    ]);
    expect(rows.map((r) => [r.key, r.total])).toEqual([
      ["x1", 4],
      ["ana", 3],
      ["bob", 3],
      ["eve", 2],
    ]);
  });

  it("keeps the top ten", () => {
    const entries = Array.from({ length: 14 }, (_, i) => like(`v${i}`, i + 1));
    expect(rankListBoard("like", entries).map((r) => r.total)).toEqual([14, 13, 12, 11, 10, 9, 8, 7, 6, 5]);
  });
});

describe("scene standings", () => {
  const events = (kind: "like" | "gift", entries: Entry[]) => sceneBoardEvents(kind, entries);

  it("merges batches into one standing per viewer key and ranks later givers first on ties", () => {
    const standings: Standings = new Map();
    const touched = mergeBoardBatch(standings, events("gift", [gift("Ana  Lee", 1, 3), gift("bob", 3, 1)]), 0);
    expect([...touched]).toEqual(["ana-lee", "bob"]);
    mergeBoardBatch(standings, events("gift", [gift("Ana  Lee", 0, 1, { displayName: "Ana New", avatar: "" })]), 0);
    const ranked = rankStandings(standings);
    expect(ranked.map((s) => [s.userKey, s.total, s.count])).toEqual([
      ["ana-lee", 4, 4],
      ["bob", 3, 1],
    ]);
    // The newer display name shows; an empty avatar does not replace the old one.
    expect(ranked[0]).toMatchObject({ displayName: "Ana New", avatar: "/a/Ana  Lee.png", lastValue: 1 });
    mergeBoardBatch(standings, events("gift", [gift("bob", 1, 1)]), 0);
    expect(rankStandings(standings).map((s) => s.userKey)).toEqual(["bob", "ana-lee"]);
  });

  it.each([
    ["  Mixed Case  ", "", "mixed-case"],
    ["", "Display Name", "display-name"],
    ["", "", "viewer"],
  ])("keys %j / %j as %s", (username, displayName, key) => {
    expect(boardUserKey(username, displayName)).toBe(key);
  });

  it.each([
    [0, 1, "0"],
    [999.4, 1, "999"],
    [1000, 1, "1.0K"],
    [12_345, 1, "12.3K"],
    [12_345, 2, "12.35K"],
    [1_250_000, 2, "1.3M"],
  ] as const)("writes %d in the short form with %d decimals as %s", (value, decimals, text) => {
    expect(formatSceneScore(value, decimals)).toBe(text);
  });

  it("writes list scores with a comma every three digits", () => {
    expect([0, 999, 1000, 1234567.6].map(formatListScore)).toEqual(["0", "999", "1,000", "1,234,568"]);
  });

  it.each([
    ["ana", "A"],
    ["  émile", "É"],
    ["", "V"],
  ])("draws %j without a picture as the letter %s", (name, letter) => {
    expect(avatarLetter(name)).toBe(letter);
  });
});

describe("board themes", () => {
  it.each([
    [undefined, undefined, "liker-gallery", { scene: "gallery" }],
    ["liker-orbit", undefined, "liker-gallery", { scene: "orbit" }],
    ["royal-podium", undefined, "liker-gallery", { scene: "royal-stage" }],
    ["champion-stack", undefined, "liker-gallery", { scene: "list", themeId: "liker-champion-stack" }],
    [undefined, "compact-scoreboard", "liker-gallery", { scene: "list", themeId: "compact-like-scoreboard" }],
    ["nonsense", "liker-orbit", "neon-like-board", { scene: "list", themeId: "neon-like-board" }],
  ])("the like board for %s / %s / %s", (url, snapshot, section, choice) => {
    expect(chooseLikeBoard(url, snapshot, section)).toEqual(choice);
  });

  it.each([
    [undefined, undefined, "gifter-gallery", { scene: "gallery" }],
    ["gifter-orbit", undefined, "gifter-gallery", { scene: "orbit" }],
    [undefined, "gift-royal-stage", "gifter-gallery", { scene: "royal-stage" }],
    ["neon-gift-board", undefined, "gifter-gallery", { scene: "list", themeId: "neon-gift-board" }],
    ["no-such-board", "gifter-orbit", "gifter-orbit", { scene: "gallery" }],
    [undefined, 42, "compact-gift-scoreboard", { scene: "list", themeId: "compact-gift-scoreboard" }],
  ])("the gift board for %s / %s / %s", (url, snapshot, section, choice) => {
    expect(chooseGiftBoard(url, snapshot, section)).toEqual(choice);
  });
});

describe("scene geometry", () => {
  it("places the gallery frames on a portrait and a landscape canvas", () => {
    const portrait = gallerySlots(1080, 1920);
    // n = clamp(0.38 x 1080, 215, 286) = 286.
    expect(portrait[0]).toEqual({ x: 540, y: 1920 * 0.44 - 21.6, scale: 286 / 270, rotation: 0 });
    expect(portrait[1].x).toBeCloseTo(86.4 + 0.31 * 907.2);
    expect(portrait[4].scale).toBeCloseTo((0.68 * 286) / 270);
    expect(portrait[4].rotation).toBe(0.04);
    const landscape = gallerySlots(800, 450);
    // n = clamp(171, 215, 286) = 215; base line at 54 % of the height.
    expect(landscape[2]).toEqual({ x: 64 + 0.69 * 672, y: 243 + 18, scale: (0.82 * 215) / 270, rotation: 0.028 });
  });

  it("places the royal stage inside its stage area", () => {
    const tall = royalStageLayout(1080, 1920);
    // Stage 691.2 high, its top at 0.32 of the spare height; r = 691.2, u = 0.96.
    const top = 0.32 * (1920 - 691.2);
    expect(tall.headerY).toBeCloseTo(top + 0.16 * 691.2);
    expect(tall.slots[0].scale).toBeCloseTo(1.02 * 0.96);
    expect(tall.slots.map((s) => s.x)).toEqual([540, 270, 810, 1080 * 0.29, 1080 * 0.71]);
    const wide = royalStageLayout(1920, 1080);
    expect(wide.slots.map((s) => s.x)).toEqual([960, 1920 * 0.29, 1920 * 0.71, 1920 * 0.33, 1920 * 0.67]);
    expect(wide.fontScale).toBe(1.05);
    expect(royalStageLayout(320, 240).slots[0].scale).toBeCloseTo(1.02 * 0.62);
  });

  it.each([
    [16, 240, 1 - 0.5 ** (16 / 240)],
    [240, 240, 0.5],
    [480, 240, 0.75],
    [0, 320, 0],
  ])("approaches by 1 - 0.5^(%d / %d)", (dt, half, factor) => {
    expect(approachFactor(dt, half)).toBeCloseTo(factor, 12);
  });

  it.each([
    [100, 100, 110],
    [25, 100, 77],
    [0, 100, 44],
    [5, 0, 44],
  ])("sizes an orbit bubble of %d of a highest %d at radius %d", (total, highest, radius) => {
    expect(orbitRadius(total, highest)).toBeCloseTo(radius);
  });

  it("keeps the top ten and the most recent others, up to twenty bubbles", () => {
    const ranked = Array.from({ length: 30 }, (_, i) => ({
      userKey: `v${i}`,
      username: "",
      displayName: "",
      avatar: "",
      total: 100 - i,
      count: 1,
      lastAt: i,
      lastValue: 1,
    }));
    const shown = orbitVisibleSet(ranked).map((s) => s.userKey);
    expect(shown.slice(0, 10)).toEqual(ranked.slice(0, 10).map((s) => s.userKey));
    expect(shown.slice(10)).toEqual(["v29", "v28", "v27", "v26", "v25", "v24", "v23", "v22", "v21", "v20"]);
  });

  it("drifts a bubble with damping, capped steps and speed limits, and reflects it at the walls", () => {
    const bubble: Bubble = { x: 540, y: 960, vx: 0, vy: 0, r: 50, phase: 0 };
    stepBubble(bubble, 1000, 1080, 1920); // capped at 40 ms
    expect(bubble.vy).toBeCloseTo((-0.00062 + 0.00042 * Math.cos(0.72 * 0.048)) * 40 * 0.99);
    expect(bubble.vx).toBeCloseTo(0.00075 * Math.sin(0.048) * 40 * 0.988);
    const fast: Bubble = { x: 60, y: 960, vx: -1, vy: -1, r: 50, phase: 0 };
    stepBubble(fast, 16, 1080, 1920);
    expect(fast.x).toBe(54 + 50);
    expect(fast.vx).toBeCloseTo(0.16 * 0.76);
    const high: Bubble = { x: 540, y: 150, vx: 0, vy: -0.18, r: 44, phase: 0 };
    stepBubble(high, 16, 1080, 1920);
    expect(high.y).toBe(144 + 44);
    expect(high.vy).toBeGreaterThan(0);
  });

  it("pushes overlapping bubbles apart along the line between them", () => {
    const a: Bubble = { x: 500, y: 900, vx: 0, vy: 0, r: 60, phase: 0 };
    const b: Bubble = { x: 560, y: 900, vx: 0, vy: 0, r: 40, phase: 0 };
    separateBubbles([a, b], 40);
    const overlap = (0.92 * 100 - 60) / (0.92 * 100);
    expect(a.vx).toBeCloseTo(-overlap * 0.000024 * 40 * 40);
    expect(b.vx).toBeCloseTo(overlap * 0.000024 * 40 * 60);
    expect(a.vy).toBeCloseTo(0);
  });
});

describe("scene intake", () => {
  it("takes each event once and hands batches over from the first event of a batch", () => {
    vi.useFakeTimers();
    const batches: string[][] = [];
    const batcher = new SceneBatcher(3, 760, (batch) => batches.push(batch.map((e) => e.id)));
    const events = (entries: Entry[]) => sceneBoardEvents("like", entries);
    const [a, b, c, d] = [like("a", 1), like("b", 1), like("c", 1), like("d", 1)];
    batcher.add(events([a, b]));
    vi.advanceTimersByTime(500);
    batcher.add(events([c]));
    vi.advanceTimersByTime(260);
    expect(batches).toEqual([[`${a.id}-${a.seq}`, `${b.id}-${b.seq}`, `${c.id}-${c.seq}`]]);
    // The list keeps three; an event already taken is not taken again.
    batcher.add(events([c, d]));
    vi.advanceTimersByTime(760);
    expect(batches[1]).toEqual([`${d.id}-${d.seq}`]);
    // A clear forgets the taken ids and drops the waiting batch.
    batcher.add(events([like("e", 1)]));
    batcher.clear();
    batcher.add(events([c]));
    vi.advanceTimersByTime(760);
    expect(batches.slice(2)).toEqual([[`${c.id}-${c.seq}`]]);
    vi.useRealTimers();
  });
});
