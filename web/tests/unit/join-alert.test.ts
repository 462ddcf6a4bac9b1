import { afterEach, describe, expect, it, vi } from "vitest";
import { joinAnimationBaseName, joinAnimationClass, joinExitDurationMs } from "@/lib/join/join-animations";
import { estimateJoinCardSize, type JoinEntry } from "@/lib/join/join-entry";
import { joinGroupCell, joinOverlapCost, placeJoinCard, type JoinBounds, type JoinPlacementInput } from "@/lib/join/join-placement";
import { JoinStage, type JoinParticle } from "@/lib/join/join-stage";
import { defaultState } from "@/lib/state/document";
import { joinAnimations } from "@/lib/state/limits";

afterEach(() => vi.useRealTimers());

/** A small seeded source, so placements can be replayed. */
function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const settings = (changes: Partial<typeof defaultState.joinOverlay> = {}) => ({ ...defaultState.joinOverlay, ...changes });
const join = (n: number, extra: Partial<JoinEntry> = {}): JoinEntry => ({ id: `j${n}`, seq: n, username: `viewer${n}`, ...extra });
const px = (value: string) => Number(value.replace("px", ""));

describe("welcome animation classes", () => {
  it.each([
    ["floating-animation-horizontal", "stream", "floating-animation-horizontal", 420],
    ["floating-bubble-list", "stream", "floating-bubble", 900],
    ["slide-right", "single", "slide-right", 420],
    ["fade-in", "single", "fade-in", 420],
    ["confetti-multi", "group", "confetti", 900],
    ["meteor-shower-multi", "group", "meteor-shower", 900],
    ["rain-effect", "rain", "rain-effect", 900],
    ["random-flicker-pop", "flicker", "random-flicker-pop", 520],
    ["no-such-animation", "stream", "floating-animation-horizontal", 420],
  ])("%s is a %s card named %s leaving in %i ms", (animation, kind, base, exit) => {
    expect([joinAnimationClass(animation), joinAnimationBaseName(animation), joinExitDurationMs(animation)]).toEqual([kind, base, exit]);
  });
});

describe("card size estimate", () => {
  it.each([
    // name "viewer1" + " Sudah Join" = 18 characters at 18 px: 58 + 18*18*0.58 + 44; 18*2.3 + 26 high
    [{}, {}, { width: 58 + 18 * 18 * 0.58 + 44, height: 18 * 2.3 + 26 }],
    [{ visibleFields: { ...defaultState.joinOverlay.visibleFields, avatar: false, message: false } }, {}, { width: 7 * 18 * 0.58 + 44, height: 18 * 2.3 + 26 }],
    [{ visibleFields: { ...defaultState.joinOverlay.visibleFields, avatar: false, message: false }, fontSize: 12 }, { username: "a" }, { width: 96, height: 64 }],
    [{ visibleFields: { ...defaultState.joinOverlay.visibleFields, badgeLevelUser: true } }, { badgeLevelUser: 18 }, { width: 58 + 21 * 18 * 0.58 + 44, height: 18 * 2.3 + 26 }],
    [{ visibleFields: { ...defaultState.joinOverlay.visibleFields, badgeLevelUser: true } }, { badgeLevelUser: 1 }, { width: 58 + 18 * 18 * 0.58 + 44, height: 18 * 2.3 + 26 }],
    [{ fontSize: 20, templateId: "join-card" }, {}, { width: 58 + 18 * 20 * 0.58 + 44, height: 64 }],
    [{ fontSize: 60, templateId: "join-card" }, {}, { width: 460, height: 60 * 1.7 + 26 }],
    [{ fontSize: 60 }, {}, { width: 460, height: 150 }],
  ])("settings %j and join %j give %j", (changes, extra, size) => {
    const got = estimateJoinCardSize(join(1, extra), settings(changes as Partial<typeof defaultState.joinOverlay>));
    expect(got.width).toBeCloseTo(size.width);
    expect(got.height).toBeCloseTo(size.height);
  });
});

describe("placement", () => {
  const input = (animation: string, seed: number, extra: Partial<JoinPlacementInput> = {}): JoinPlacementInput => ({
    animation,
    width: 1080,
    height: 1920,
    particleDurationSeconds: 5,
    card: { width: 240, height: 64 },
    index: 0,
    counter: 1,
    occupied: [],
    random: seeded(seed),
    ...extra,
  });

  it("centres single cards and gives them their time", () => {
    const p = placeJoinCard(input("slide-up", 1, { particleDurationSeconds: 1 }));
    expect(p).toMatchObject({ startX: "50%", startY: "50%", delayMs: 0, durationMs: 2200, scale: 1, rotateA: "0deg" });
    expect(placeJoinCard(input("slide-up", 1, { particleDurationSeconds: 4 })).durationMs).toBe(4000);
  });

  it.each([1, 2, 3, 4, 5, 6, 7, 8])("keeps every class inside its ranges (seed %i)", (seed) => {
    for (const [W, H] of [
      [1080, 1920],
      [540, 960],
    ]) {
      const tx = W / 1080;
      const h = placeJoinCard(input("floating-animation-horizontal", seed, { width: W, height: H, index: 2 }));
      expect(px(h.startX)).toBeLessThanOrEqual(-96);
      expect(px(h.endDx)).toBeCloseTo(W - 2 * px(h.startX));
      expect(px(h.startY)).toBeGreaterThanOrEqual(0.16 * H);
      expect(px(h.startY)).toBeLessThan(0.78 * H);
      expect(h.delayMs).toBeGreaterThanOrEqual(280);
      expect(h.delayMs).toBeLessThan(560);
      expect(Math.abs(parseInt(h.rotateA))).toBeGreaterThanOrEqual(1);
      expect(Math.abs(parseInt(h.rotateA))).toBeLessThanOrEqual(30);

      const b = placeJoinCard(input("floating-bubble-list", seed, { width: W, height: H }));
      expect(px(b.startX) / tx).toBeGreaterThanOrEqual(43.2);
      expect(px(b.startX) / tx).toBeLessThanOrEqual(1036.8);
      expect(-px(b.endDy)).toBeGreaterThanOrEqual(0.98 * H);
      expect(Math.abs(px(b.endDx))).toBeLessThanOrEqual(0.06 * W);
      expect(b.scaleEnd / b.scale).toBeCloseTo(0.62);

      const r = placeJoinCard(input("rain-effect", seed, { width: W, height: H }));
      expect(r.startY).toBe("-12%");
      expect(px(r.startX) / tx).toBeGreaterThanOrEqual(86.4);
      expect(px(r.startX) / tx).toBeLessThanOrEqual(993.6);
      expect(r.durationMs).toBeGreaterThanOrEqual(4250);
      expect(r.durationMs).toBeLessThan(6000);

      const f = placeJoinCard(input("random-flicker-pop", seed, { width: W, height: H }));
      expect(f.bounds!.cx).toBeGreaterThanOrEqual(86.4);
      expect(f.bounds!.cx).toBeLessThanOrEqual(993.6);
      expect(f.bounds!.cy).toBeGreaterThanOrEqual(153.6);
      expect(f.bounds!.cy).toBeLessThanOrEqual(1766.4);
      expect([f.durationMs, f.exitDurationMs, f.scaleStart, f.scaleEnd]).toEqual([5360, 520, 0.55, 0.72]);

      const g = placeJoinCard(input("meteor-shower-multi", seed, { width: W, height: H }));
      expect(g.bounds!.cx).toBeGreaterThanOrEqual(43.2);
      expect(g.bounds!.cx).toBeLessThanOrEqual(1036.8);
      expect(g.bounds!.cy).toBeGreaterThanOrEqual(76.8);
      expect(g.bounds!.cy).toBeLessThanOrEqual(1843.2);
      expect(Math.abs(px(g.endDx))).toBeLessThanOrEqual(0.04 * W);
      expect(g.durationMs).toBe(5000);
    }
  });

  it("walks the 28 grid cells in steps of 11, visiting every one", () => {
    expect([0, 1, 2, 3].map((s) => joinGroupCell(1, s))).toEqual([11, 22, 5, 16]);
    expect(new Set(Array.from({ length: 28 }, (_, s) => joinGroupCell(3, s))).size).toBe(28);
  });

  it("places a group of cards without overlaps where there is room", () => {
    const random = seeded(42);
    const occupied: JoinBounds[] = [];
    for (let i = 0; i < 6; i++) {
      const p = placeJoinCard(input("confetti-multi", 0, { random, counter: i + 1, index: i, occupied: [...occupied] }));
      expect(joinOverlapCost(p.bounds!, occupied, 0)).toBe(0);
      occupied.push(p.bounds!);
    }
  });
});

describe("overlap cost", () => {
  const box = (cx: number, cy: number, w = 100, h = 50): JoinBounds => ({
    left: cx - w / 2,
    right: cx + w / 2,
    top: cy - h / 2,
    bottom: cy + h / 2,
    cx,
    cy,
  });
  it.each([
    ["far apart", box(100, 100), [box(600, 900)], 10, 0],
    ["touching through the margins", box(100, 100), [box(210, 100)], 10, 10 * 70],
    ["overlapping", box(100, 100), [box(150, 100)], 0, 50 * 50],
    ["centres close", box(100, 100), [box(150, 100)], 20, 90 * 90 + 18 * (60 - 50)],
    ["two others", box(100, 100), [box(150, 100), box(50, 100)], 0, 2 * 50 * 50],
  ])("%s", (_, candidate, others, margin, cost) => {
    expect(joinOverlapCost(candidate, others, margin)).toBeCloseTo(cost);
  });
});

describe("join intake", () => {
  function stage(animation: string) {
    vi.useFakeTimers();
    let cards: JoinParticle[] = [];
    const s = new JoinStage({
      render: (next) => (cards = next),
      settings: () => settings({ animation }),
      measure: () => ({ width: 1080, height: 1920 }),
      random: seeded(7),
    });
    return { s, cards: () => cards, names: () => cards.map((c) => `${c.username}:${c.lifecycle}`) };
  }

  it.each([
    ["floating-animation-horizontal", 3],
    ["floating-bubble-list", 3],
    ["supernova-multi", 3],
    ["rain-effect", 3],
    ["slide-right", 1],
    ["random-flicker-pop", 3],
  ])("%s shows %i card(s) for three joins", (animation, count) => {
    const { s, cards } = stage(animation);
    s.intake([join(1), join(2), join(3)]);
    expect(cards()).toHaveLength(count);
    expect(cards().at(-1)?.username).toBe("viewer3");
  });

  it.each([1, 2, 3, 4, 5, 6])("gives the stream cards of one list lanes of their own (seed %i)", (seed) => {
    vi.useFakeTimers();
    // [animation, lane, layer size, least distance between lanes]: the horizontal stream in the
    // overlays page's 676 x 520 preview keeps a card's height (about 64 px) between lanes; the
    // rising stream on a full stage keeps a drawn card's width (about 185 px) between columns.
    for (const [animation, axis, width, height, clearance] of [
      ["floating-animation-horizontal", "startY", 676, 520, 60],
      ["floating-bubble-list", "startX", 1080, 1920, 190],
    ] as const) {
      let cards: JoinParticle[] = [];
      const s = new JoinStage({
        render: (next) => (cards = next),
        settings: () => settings({ animation }),
        measure: () => ({ width, height }),
        random: seeded(seed),
      });
      s.intake([join(1), join(2), join(3)]);
      const lanes = cards.map((c) => px(c[axis])).sort((a, b) => a - b);
      expect(lanes[1] - lanes[0]).toBeGreaterThanOrEqual(clearance);
      expect(lanes[2] - lanes[1]).toBeGreaterThanOrEqual(clearance);
      s.dispose();
    }
  });

  it("keeps ordinary joins and the welcome alert's test joins only", () => {
    const { s, names } = stage("floating-bubble-list");
    s.intake([join(1, { testTarget: "viewer-counter" }), join(2, { testTarget: "join-info" }), join(3)]);
    expect(names()).toEqual(["viewer2:active", "viewer3:active"]);
  });

  it("shows only the tenth of ten joins for a single card", () => {
    const { s, names } = stage("slide-right");
    s.intake(Array.from({ length: 10 }, (_, i) => join(i + 1)));
    expect(names()).toEqual(["viewer10:active"]);
  });

  it("replaces a single card: the old one leaves, the new one comes 455 ms after the join", () => {
    const { s, names } = stage("slide-right");
    s.intake([join(1)]);
    vi.advanceTimersByTime(200);
    s.intake([join(2)]);
    expect(names()).toEqual(["viewer1:exiting"]);
    vi.advanceTimersByTime(420);
    expect(names()).toEqual([]);
    vi.advanceTimersByTime(34);
    expect(names()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(names()).toEqual(["viewer2:active"]);
    // A join waiting for its turn is replaced by a newer one.
    s.intake([join(3)]);
    vi.advanceTimersByTime(200);
    s.intake([join(4)]);
    vi.advanceTimersByTime(455);
    expect(names()).toEqual(["viewer4:active"]);
  });

  it("removes a single card after its time and 300 ms", () => {
    const { s, names } = stage("fade-in");
    s.intake([join(1)]);
    vi.advanceTimersByTime(5000 + 299);
    expect(names()).toEqual(["viewer1:active"]);
    vi.advanceTimersByTime(1);
    expect(names()).toEqual([]);
  });

  it("keeps at most five flicker cards: eight joins with three shown spawn the last five and the three old cards leave", () => {
    const { s, names } = stage("random-flicker-pop");
    s.intake([join(1), join(2), join(3)]);
    s.intake(Array.from({ length: 8 }, (_, i) => join(i + 11)));
    expect(names()).toEqual([
      "viewer1:exiting",
      "viewer2:exiting",
      "viewer3:exiting",
      ...[14, 15, 16, 17, 18].map((n) => `viewer${n}:active`),
    ]);
    vi.advanceTimersByTime(520);
    expect(names()).toHaveLength(5);
    // A full stage: the oldest leave for the new ones.
    s.intake([join(30), join(31)]);
    expect(names().filter((n) => n.endsWith(":exiting"))).toEqual(["viewer14:exiting", "viewer15:exiting"]);
  });

  it("lets flicker cards leave after their time, then removes them after the exit", () => {
    const { s, cards, names } = stage("random-flicker-pop");
    s.intake([join(1)]);
    const { durationMs, delayMs } = cards()[0];
    vi.advanceTimersByTime(durationMs + delayMs);
    expect(names()).toEqual(["viewer1:exiting"]);
    vi.advanceTimersByTime(520);
    expect(names()).toEqual([]);
  });

  it("drops every card and timer on a clear", () => {
    const { s, names } = stage("slide-right");
    s.intake([join(1)]);
    s.intake([join(2)]);
    s.clear();
    vi.advanceTimersByTime(10_000);
    expect(names()).toEqual([]);
  });

  it("numbers cards by join id, number and a running counter", () => {
    const { s, cards } = stage("floating-bubble-list");
    s.intake([join(1), join(2)]);
    expect(cards().map((c) => c.particleId)).toEqual(["j1-1-1", "j2-2-2"]);
  });

  it("accepts every welcome animation", () => {
    for (const animation of joinAnimations) {
      const { s, cards } = stage(animation);
      s.intake([join(1)]);
      expect(cards()).toHaveLength(1);
      s.dispose();
    }
  });
});
