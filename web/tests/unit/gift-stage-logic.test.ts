import { describe, expect, it } from "vitest";
import { StageCrowd, type CrowdMember, type StageEvent } from "@/lib/gift-stage/stage-crowd";
import {
  cameraGoal,
  clampCameraPosition,
  computeCrowdSpots,
  coronationPose,
  giftTier,
  showCamera,
  showDuration,
  spotHash,
} from "@/lib/gift-stage/stage-math";
import { pickSimulatedGift, simulatedGift, simulatedViewerId, simulatedViewerName, simulatedGifts } from "@/lib/gift-stage/stage-simulator";

let nextId = 0;
const join = (userId: string, extra: StageEvent = {}): StageEvent => ({ type: "viewer_join", eventId: `e${nextId++}`, userId, displayName: userId, ...extra });
const gift = (userId: string, value: number, extra: StageEvent = {}): StageEvent => ({
  type: "gift",
  eventId: `e${nextId++}`,
  userId,
  displayName: userId,
  giftKey: "Rose",
  quantity: 1,
  value,
  ...extra,
});

function readyCrowd(hooks = {}): StageCrowd {
  const crowd = new StageCrowd(hooks);
  crowd.sheetLoaded = true;
  return crowd;
}

const ranks = (crowd: StageCrowd) => Object.fromEntries([...crowd.members.values()].filter((m) => m.rank).map((m) => [m.id, m.rank]));

describe("tiers and shows", () => {
  it.each([
    [300, 10, "large"],
    [250, 10, "large"],
    [249, 10, "medium"],
    [10, 10, "medium"],
    [9, 10, "small"],
    [1, 10, "small"],
    [30, 50, "small"],
    [50, 50, "medium"],
  ] as const)("value %d with medium from %d is %s", (value, medium, tier) => {
    expect(giftTier(value, medium)).toBe(tier);
  });

  it.each([
    ["small", ["camera-zoom"], 3.2],
    ["medium", ["camera-zoom"], 4.9],
    ["large", ["camera-zoom", "spin"], 6.05],
    ["small", [], 3.2],
    ["large", ["wings"], 5.8],
  ] as const)("a %s show with %j lasts %d s", (tier, actions, seconds) => {
    expect(showDuration(tier, actions)).toBeCloseTo(seconds, 6);
  });

  it("three gifts from new viewers: the first plays, the others wait and follow one after another", () => {
    const started: string[] = [];
    const crowd = readyCrowd({ showStarted: (s: { memberId: string; tier: string }) => started.push(`${s.memberId}:${s.tier}`) });
    for (const [user, value] of [["a", 300], ["b", 20], ["c", 1]] as const) expect(crowd.push(gift(user, value), 0)).toBe(true);
    expect(started).toEqual(["a:large"]);
    expect(crowd.queue.map((s) => s.tier)).toEqual(["medium", "small"]);
    crowd.update(6.0);
    expect(started).toEqual(["a:large"]);
    crowd.update(6.1);
    expect(started).toEqual(["a:large", "b:medium"]);
    crowd.update(6.1 + 4.95);
    expect(started).toEqual(["a:large", "b:medium", "c:small"]);
    crowd.update(20);
    expect(crowd.show).toBeUndefined();
    expect(crowd.showsStarted).toBe(3);
  });

  it("keeps 8 shows waiting and drops a ninth", () => {
    const crowd = readyCrowd();
    for (let i = 0; i < 10; i++) crowd.push(gift(`v${i}`, 1), 0);
    expect(crowd.show?.memberId).toBe("v0");
    expect(crowd.queue.map((s) => s.memberId)).toEqual(["v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8"]);
  });

  it("actions: absent means camera zoom, an empty list none", () => {
    const crowd = readyCrowd();
    crowd.push(gift("a", 1, { actions: undefined }), 0);
    crowd.push(gift("b", 1, { actions: [] }), 0);
    expect(crowd.show?.actions).toEqual(["camera-zoom"]);
    expect(crowd.queue[0].actions).toEqual([]);
  });
});

describe("event ids", () => {
  it("a repeated id changes nothing and answers false", () => {
    const crowd = readyCrowd();
    const event = gift("a", 5);
    expect(crowd.push(event, 0)).toBe(true);
    expect(crowd.push(event, 0)).toBe(false);
    expect(crowd.members.get("a")?.score).toBe(5);
  });

  it("remembers the last 1000 ids: the oldest is forgotten by the 1001st", () => {
    const crowd = readyCrowd();
    for (let i = 0; i < 1001; i++) crowd.push({ type: "viewer_leave", eventId: `id-${i}`, userId: "nobody" }, 0);
    expect(crowd.push({ type: "viewer_leave", eventId: "id-1", userId: "nobody" }, 0)).toBe(false);
    expect(crowd.push({ type: "reset", eventId: "id-0" }, 0)).toBe(true);
  });

  it("events before the character sheet make no figure, and their ids are still remembered", () => {
    const crowd = new StageCrowd();
    const event = join("a");
    expect(crowd.push(event, 0)).toBe(false);
    crowd.sheetLoaded = true;
    expect(crowd.push(event, 0)).toBe(false);
    expect(crowd.push(join("a"), 0)).toBe(true);
  });

  it("reset forgets ids, frees slots and empties the board", () => {
    let leader: CrowdMember | undefined = { id: "x" } as CrowdMember;
    const crowd = readyCrowd({ ranksChanged: (l: CrowdMember | undefined) => (leader = l) });
    const event = gift("a", 5);
    crowd.push(event, 0);
    crowd.push({ type: "reset", eventId: "r" }, 1);
    expect([crowd.members.size, crowd.show, crowd.coronation, leader]).toEqual([0, undefined, undefined, undefined]);
    expect(crowd.push(event, 2)).toBe(true);
    expect(crowd.members.get("a")?.slot).toBe(0);
  });
});

describe("slots, leaving and eviction", () => {
  it("hands out the lowest free slot, else the next never-used one", () => {
    const crowd = readyCrowd();
    for (const user of ["a", "b", "c", "d"]) crowd.push(join(user), 0);
    crowd.push({ type: "viewer_leave", eventId: "l1", userId: "c" }, 1);
    crowd.push({ type: "viewer_leave", eventId: "l2", userId: "b" }, 1);
    crowd.update(1.85);
    expect(crowd.members.has("b")).toBe(true);
    crowd.update(1.95);
    expect(crowd.members.has("b")).toBe(false);
    crowd.push(join("e"), 2);
    crowd.push(join("f"), 2);
    crowd.push(join("g"), 2);
    expect(["e", "f", "g"].map((u) => crowd.members.get(u)?.slot)).toEqual([1, 2, 4]);
  });

  it.each([
    ["an unknown viewer", "zz", false],
    ["a ranked viewer", "rich", false],
    ["the running show's sender", "rich", false],
    ["an idle viewer", "idle", true],
  ])("leaving: %s answers %s", (_label, user, ok) => {
    const crowd = readyCrowd();
    crowd.push(join("idle"), 0);
    crowd.push(gift("rich", 5), 0);
    expect(crowd.push({ type: "viewer_leave", eventId: `leave-${user}`, userId: user }, 0)).toBe(ok);
  });

  it("a viewer already leaving cannot leave again", () => {
    const crowd = readyCrowd();
    crowd.push(join("a"), 0);
    expect(crowd.push({ type: "viewer_leave", eventId: "1", userId: "a" }, 0)).toBe(true);
    expect(crowd.push({ type: "viewer_leave", eventId: "2", userId: "a" }, 0)).toBe(false);
  });

  it("a full crowd replaces its earliest idle viewer; with none idle a new viewer gets no figure", () => {
    const crowd = readyCrowd();
    crowd.configure({ maxCrowd: 20 });
    for (let i = 0; i < 20; i++) crowd.push(join(`v${i}`), i);
    crowd.push(gift("v0", 1), 30);
    expect(crowd.push(join("new"), 31)).toBe(true);
    expect(crowd.members.has("v1")).toBe(false);
    expect(crowd.members.get("new")?.slot).toBe(1);
    for (let i = 2; i < 20; i++) crowd.push(gift(`v${i}`, 1), 40);
    crowd.push(gift("new", 1), 40);
    expect(crowd.push(join("late"), 41)).toBe(false);
    expect(crowd.push(gift("late", 100), 41)).toBe(false);
    expect(crowd.members.size).toBe(20);
  });

  it("the crowd limit is 200 unless configured", () => {
    const crowd = readyCrowd();
    for (let i = 0; i < 201; i++) crowd.push(join(`v${i}`), 0);
    expect(crowd.members.size).toBe(200);
    expect(crowd.members.has("v0")).toBe(false);
  });

  it("an existing figure takes a new picture only when one is given", () => {
    const changed: string[] = [];
    const crowd = readyCrowd({ pictureChanged: (m: CrowdMember) => changed.push(m.picture) });
    crowd.push(join("a", { profileImageUrl: "/one.png" }), 0);
    crowd.push(join("a", { profileImageUrl: "" }), 0);
    crowd.push(gift("a", 1, { profileImageUrl: "/two.png", displayName: "Other" }), 0);
    expect(changed).toEqual(["/two.png"]);
    expect(crowd.members.get("a")?.name).toBe("a");
  });
});

describe("ranks and coronations", () => {
  it("orders by score, then by the earlier first gift", () => {
    const crowd = readyCrowd();
    crowd.push(gift("late", 5), 0);
    crowd.push(gift("early", 3), 0);
    crowd.push(gift("third", 1), 0);
    crowd.push(gift("fourth", 1), 0);
    crowd.push(gift("early", 2), 0);
    expect(ranks(crowd)).toEqual({ late: 1, early: 2, third: 3 });
    crowd.push(gift("fourth", 10, { quantity: 2 }), 0);
    expect(ranks(crowd)).toEqual({ fourth: 1, late: 2, early: 3 });
  });

  it("crowns each new leader; a second one during a coronation waits and is crowned only if still first", () => {
    const crowned: string[] = [];
    const crowd = readyCrowd({ coronationStarted: (c: { memberId: string }) => crowned.push(c.memberId) });
    crowd.push(gift("a", 5), 0);
    crowd.push(gift("b", 10), 1);
    crowd.push(gift("c", 20), 2);
    expect(crowned).toEqual(["a"]);
    expect(crowd.pendingCoronation).toBe("c");
    crowd.update(5.2);
    expect(crowned).toEqual(["a", "c"]);

    const second: string[] = [];
    const other = readyCrowd({ coronationStarted: (c: { memberId: string }) => second.push(c.memberId) });
    other.push(gift("a", 5), 0);
    other.push(gift("b", 10), 1);
    other.push(gift("a", 10), 2);
    other.update(5.2);
    expect(second).toEqual(["a"]);
  });

  it("a gift from the leader does not crown it again; reset ends a coronation without its pending leader", () => {
    const crowned: string[] = [];
    const crowd = readyCrowd({ coronationStarted: (c: { memberId: string }) => crowned.push(c.memberId) });
    crowd.push(gift("a", 5), 0);
    crowd.push(gift("a", 5), 1);
    crowd.push(gift("b", 50), 2);
    crowd.push({ type: "reset", eventId: "reset" }, 3);
    crowd.update(10);
    expect(crowned).toEqual(["a"]);
    expect(crowd.leader()).toBeUndefined();
  });
});

describe("spots, camera and coronation curve", () => {
  it("the spot hash is the fractional part of the sine hash", () => {
    const v = 43758.5453 * Math.sin(12.9898 * 2 + 78.233);
    expect(spotHash(2)).toBeCloseTo(v - Math.floor(v), 9);
    for (const x of [1, 17, 173, 9999]) {
      expect(spotHash(x)).toBeGreaterThanOrEqual(0);
      expect(spotHash(x)).toBeLessThan(1);
    }
  });

  it("crowd spots lie on the floor between z 5 and 34 and mostly keep their distance", () => {
    const spots = computeCrowdSpots();
    expect(spots).toHaveLength(200);
    expect(spots[0]).toEqual({ x: 58 * spotHash(0) - 29, y: 0, z: 5 + 29 * spotHash(31) });
    for (const s of spots) {
      expect(s.x).toBeGreaterThanOrEqual(-29);
      expect(s.x).toBeLessThanOrEqual(29);
      expect(s.z).toBeGreaterThanOrEqual(5);
      expect(s.z).toBeLessThanOrEqual(34);
    }
    let close = 0;
    for (let i = 1; i < spots.length; i++)
      if (spots.slice(0, i).some((o) => (o.x - spots[i].x) ** 2 + (o.z - spots[i].z) ** 2 <= 5.3)) close += 1;
    expect(close).toBeLessThan(20);
  });

  it.each([
    [{ x: -40, y: 1, z: 80 }, { x: -30, y: 3, z: 62 }],
    [{ x: 31, y: 50, z: 0 }, { x: 30, y: 42, z: 10 }],
    [{ x: 2, y: 20, z: 30 }, { x: 2, y: 20, z: 30 }],
  ])("clamps the camera at %j to %j", (p, clamped) => {
    expect(clampCameraPosition(p)).toEqual(clamped);
  });

  it("focus goals sit behind the target, wide ones higher and farther; every goal is clamped", () => {
    const target = { x: 1, y: 2, z: 3 };
    expect(cameraGoal({ mode: "focus", target }, 0, 0)).toEqual({ position: { x: 1, y: 6.1, z: 19 }, lookAt: { x: 1, y: 3.8, z: 3 }, fov: 40 });
    expect(cameraGoal({ mode: "focus", target, wide: true }, 0, 0)).toEqual({ position: { x: 1, y: 14, z: 37 }, lookAt: { x: 1, y: 7.4, z: 3 }, fov: 52 });
    expect(cameraGoal({ mode: "impact", target: { x: 0, y: 0, z: -7 } }, 0, 0).position).toEqual({ x: 0, y: 5, z: 10 });
    expect(cameraGoal({ mode: "idle" }, 0, 0)).toEqual({ position: { x: 0, y: 22, z: 58 }, lookAt: { x: 0, y: 9, z: 0 }, fov: 54 });
  });

  it("a medium show focuses, follows its marker, then holds impact; a ranked sender stays wide", () => {
    const base = { tier: "medium" as const, actions: ["camera-zoom"], sender: { x: 0, y: 0, z: 10 }, ranked: false, slot: 0 };
    expect(showCamera({ ...base, t: 1 })).toEqual({ mode: "focus", target: { x: 0, y: 1.6, z: 10 } });
    const halfway = showCamera({ ...base, t: 2.35 + 1.85 / 2 });
    expect(halfway?.mode).toBe("follow");
    expect(halfway?.target?.y).toBeCloseTo(1.6 + (1.8 + 1.5) / 2, 6);
    expect(halfway?.target?.z).toBeCloseTo(10 + (-5.5 - 2) / 2, 6);
    expect(showCamera({ ...base, t: 4.5 })).toEqual({ mode: "impact", target: { x: 0, y: 3.1, z: 2.5 } });
    expect(showCamera({ ...base, t: 4.5, ranked: true })).toEqual({ mode: "focus", target: { x: 0, y: 0.45, z: 10 }, wide: true });
    expect(showCamera({ ...base, t: 1, actions: ["spin"] })).toBeUndefined();
  });

  it.each([
    [0, "arrive", 0, 1],
    [0.36, "arrive", 1.15, 1.45],
    [0.72, "hold", 0, 1.9 + 0.045 * Math.sin(5.4 * 0.72)],
    [4.18, "depart", 0, 1.9],
    [4.69, "depart", 0.72, 1.45],
    [5.2, "done", 0, 1],
  ] as const)("at %d s the coronation is in %s, lifted %d, scaled %d", (t, stage, lift, scale) => {
    const pose = coronationPose(t, 1, 1);
    expect(pose.stage).toBe(stage);
    expect(pose.lift).toBeCloseTo(lift, 6);
    expect(pose.scale).toBeCloseTo(scale, 6);
  });

  it("the departure fades the wings and confetti and returns to the podium size", () => {
    expect(coronationPose(4.69, 1, 1.38).fade).toBeCloseTo(0.5, 6);
    expect(coronationPose(5.19999, 1.38, 1.38).scale).toBeCloseTo(1.38, 3);
  });
});

describe("simulator", () => {
  it.each([
    [0, "Galaxy"],
    [0.069, "Galaxy"],
    [0.07, "Firework"],
    [0.249, "Firework"],
    [0.25, "Love"],
    [0.449, "Love"],
    [0.45, "Rose"],
    [0.99, "Rose"],
  ])("a roll of %d sends %s", (roll, key) => {
    expect(pickSimulatedGift(roll).giftKey).toBe(key);
  });

  it("names viewers and ids their events", () => {
    expect([simulatedViewerId(7), simulatedViewerId(203), simulatedViewerName(0), simulatedViewerName(41)]).toEqual([
      "sim_007",
      "sim_203",
      "Ayu 1",
      "Bima 3",
    ]);
    const event = simulatedGift(5, simulatedGifts.galaxy, 1000, () => 0.5);
    expect(event).toMatchObject({ type: "gift", userId: "sim_005", value: 250, quantity: 1 });
    expect(String(event.eventId)).toBe("sim-gift-5-1000-500000000");
    expect(simulatedGift(5, simulatedGifts.rose, 1000, () => 0.99).quantity).toBe(5);
  });
});
