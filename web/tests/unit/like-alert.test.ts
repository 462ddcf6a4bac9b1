import { describe, expect, it, vi } from "vitest";
import { confettiHash, likeConfettiParticles } from "@/lib/alerts/like-confetti";
import { LikeAlertShow, type LikeAlertView } from "@/lib/alerts/like-alert-show";
import { LikeTotals, likeEntriesToCount, likeViewerKey, type LikeMilestoneAlert } from "@/lib/alerts/like-milestones";

const milestones = [
  { id: "m500", minLikes: 500, themeId: "pop-confetti", animation: "confetti" },
  { id: "m100", minLikes: 100, themeId: "glow-heart", animation: "popup" },
];
const like = (seq: number, likeCount: unknown, extra: Record<string, unknown> = {}) => ({
  id: `l${seq}`,
  seq,
  eventType: "like",
  username: "Rina",
  receivedAt: 5000,
  actions: { likeCount },
  ...extra,
});

describe("like milestones", () => {
  it.each([
    // [likes per entry, milestone shown after each entry]
    [[90, 510], [undefined, "m500"]],
    [[99, 1, 1, 399], [undefined, "m100", undefined, "m500"]],
    [[0, undefined, 98], [undefined, undefined, "m100"]],
    [[600], ["m500"]],
  ])("walks %j to %j", (likes, shown) => {
    const totals = new LikeTotals();
    expect(likes.map((n, i) => totals.count(like(i + 1, n), milestones)?.milestone.id)).toEqual(shown);
  });

  it("never gives a viewer the same milestone twice, and a clear starts from zero", () => {
    const totals = new LikeTotals();
    const card = totals.count(like(1, 150, { displayName: "Rina R", avatar: "" }), milestones);
    expect(card).toEqual({
      id: "l1-1-m100",
      username: "Rina",
      displayName: "Rina R",
      avatar: "/img_placeholder.png",
      badgeLevelUser: 0,
      badgeImageUrl: "",
      totalLikes: 150,
      milestone: milestones[1],
    });
    expect(totals.count(like(2, 100), milestones)).toBeUndefined();
    expect(totals.total("rina")).toBe(250);
    totals.clear();
    expect(totals.count(like(3, 100), milestones)?.milestone.id).toBe("m100");
  });

  it.each([
    [{ username: "RiNa", displayName: "X" }, "rina"],
    [{ username: "", displayName: "Budi" }, "Budi"],
    [{ username: "", displayName: "", id: "e7" }, "e7"],
  ])("counts %j under %j", (entry, key) => {
    expect(likeViewerKey(entry)).toBe(key);
  });

  it("counts from the first answer only like-alert tests sent after the page opened", () => {
    const answer = [
      like(1, 5, { testTarget: "like-alert", receivedAt: 900 }),
      like(2, 5, { testTarget: "like-alert", receivedAt: 1000 }),
      like(3, 5, { receivedAt: 2000 }),
      like(4, 5, { testTarget: "like-scatter", receivedAt: 2000 }),
      { id: "m5", seq: 5, eventType: "message", testTarget: "like-alert", receivedAt: 2000 },
      { id: "m6", seq: 6, eventType: "message", actions: { likeCount: 3 } },
    ];
    expect(likeEntriesToCount(answer, true, 1000).map((e) => e.id)).toEqual(["l2"]);
    expect(likeEntriesToCount(answer, false, 1000).map((e) => e.id)).toEqual(["l1", "l2", "l3", "m6"]);
  });
});

describe("showing like cards", () => {
  const card = (id: string): LikeMilestoneAlert => ({
    id,
    username: id,
    displayName: id,
    avatar: "",
    badgeLevelUser: 0,
    badgeImageUrl: "",
    totalLikes: 100,
    milestone: milestones[1],
  });

  it("replaces the shown card after 480 ms; a newer candidate restarts the wait", () => {
    vi.useFakeTimers();
    let view: LikeAlertView = { exiting: false };
    const show = new LikeAlertShow(4200, (v) => (view = v));
    show.offer(card("a"));
    expect(view).toEqual({ card: card("a"), exiting: false });
    vi.advanceTimersByTime(100);
    show.offer(card("b"));
    expect(view).toEqual({ card: card("a"), exiting: true });
    vi.advanceTimersByTime(300);
    show.offer(card("c"));
    vi.advanceTimersByTime(479);
    expect(view).toEqual({ card: card("a"), exiting: true });
    vi.advanceTimersByTime(1);
    expect(view).toEqual({ card: card("c"), exiting: false });
    vi.advanceTimersByTime(4200);
    expect(view).toEqual({ card: card("c"), exiting: true });
    vi.advanceTimersByTime(480);
    expect(view).toEqual({ exiting: false });
    show.dispose();
    vi.useRealTimers();
  });
});

describe("like confetti", () => {
  it("hashes deterministically into [0, 1)", () => {
    expect(confettiHash(0, 0)).toBe(0);
    expect(confettiHash(3, 1)).toBeCloseTo(43758.5453 * Math.sin(12.9898 * 4) - Math.floor(43758.5453 * Math.sin(12.9898 * 4)), 9);
    for (let i = 0; i < 50; i++) {
      const h = confettiHash(i, 2);
      expect(h).toBeGreaterThanOrEqual(0);
      expect(h).toBeLessThan(1);
    }
  });

  it.each([
    ["burst", 30, 260],
    ["supernova", 42, 450],
    ["rain", 30, 496],
    ["float", 20, 340],
    ["scatter", 30, 166],
    ["meteor", 26, 594],
  ] as const)("%s has %i particles reaching at most %i px", (style, count, reach) => {
    const particles = likeConfettiParticles(style);
    expect(particles).toHaveLength(count);
    expect(particles).toEqual(likeConfettiParticles(style));
    for (const [i, p] of particles.entries()) {
      expect(Math.hypot(p.dx, p.dy)).toBeLessThanOrEqual(reach + 1e-6);
      expect(p.size).toBeGreaterThanOrEqual(8);
      expect(p.size).toBeLessThanOrEqual(19);
      expect(p.durationMs).toBeGreaterThanOrEqual(1150);
      expect(p.durationMs).toBeLessThanOrEqual(2300);
      expect(p.delayMs).toBe(38 * i);
    }
    const compact = likeConfettiParticles(style, true);
    expect(Math.max(...compact.map((p) => Math.hypot(p.dx, p.dy)))).toBeLessThan(Math.max(...particles.map((p) => Math.hypot(p.dx, p.dy))));
  });
});
