import { describe, expect, it } from "vitest";
import {
  beamGeometry,
  countdownSecondsLeft,
  flagFallbackText,
  gameGiftPassDelay,
  gamePowerPost,
  gameStatePollDelay,
  matchGameGiftRule,
  powerPercent,
  readGameMatchState,
} from "@/lib/game/game-match";
import { defaultGameInteractiveOverlay, type GameGiftRule } from "@/lib/game/game-settings";

const rule = (id: string, giftId: string, giftName: string, changes: Partial<GameGiftRule> = {}): GameGiftRule => ({
  id,
  giftId,
  giftName,
  side: "left",
  percentPerCoin: 1,
  fixedPercent: 0,
  maxGainPercent: 12,
  ...changes,
});

describe("gift rule match", () => {
  const rules = [rule("by-name", "", "  Big   ROSE "), rule("by-id", "5655", "Other"), rule("late-name", "", "Rose")];
  it.each([
    ["a normalised name", { giftName: "big rose" }, "by-name"],
    ["white space runs and case", { giftName: "\tBIG\nrose " }, "by-name"],
    ["the id, whatever the name", { giftId: " 5655 ", giftName: "Rose" }, "by-id"],
    ["a numeric id", { giftId: 5655 }, "by-id"],
    ["the first of two name matches", { giftName: "rose" }, "late-name"],
    ["no name and an unknown id", { giftId: "77" }, undefined],
    ["an empty name never matches a rule by name", { giftName: "   " }, undefined],
  ])("%s", (_label, actions, expected) => {
    expect(matchGameGiftRule(rules, actions)?.id).toBe(expected);
  });

  it("a rule without an id is never matched by an empty id", () => {
    expect(matchGameGiftRule([rule("nameless", "", "")], { giftId: "" })).toBeUndefined();
  });
});

describe("power posts", () => {
  const rules = [rule("fixed", "", "Rose", { fixedPercent: 5 }), rule("coins", "", "Lion", { side: "right" })];
  it.each([
    ["fixed percent whatever the value", { seq: 4, eventType: "gift", actions: { giftName: "Rose", diamondCount: 500 } }, { side: "left", amount: 5, label: "Rose", messageSeq: 4 }],
    ["coins capped at the rule's maximum", { seq: 9, actions: { giftName: "lion", diamondCount: 30 } }, { side: "right", amount: 12, label: "Lion", messageSeq: 9 }],
    ["the game's own test entry", { seq: 2, testTarget: "game-interactive", actions: { giftName: "Rose" } }, { side: "left", amount: 5, label: "Rose", messageSeq: 2 }],
    ["an entry without seq posts 0", { actions: { giftName: "Rose" } }, { side: "left", amount: 5, label: "Rose", messageSeq: 0 }],
    ["another page's test entry", { seq: 3, testTarget: "gift-alert", actions: { giftName: "Rose" } }, undefined],
    ["a comment", { seq: 3, eventType: "message", actions: { giftName: "Rose" } }, undefined],
    ["a gift no rule names", { seq: 3, actions: { giftName: "Galaxy" } }, undefined],
  ])("%s", (_label, entry, expected) => {
    expect(gamePowerPost(rules, entry)).toEqual(expected);
  });

  it("labels with the gift's name when the rule matched by id only, else Gift; a gain of 0 posts nothing", () => {
    expect(gamePowerPost([rule("id", "77", "")], { actions: { giftId: "77", giftName: " Star " } })?.label).toBe("Star");
    expect(gamePowerPost([rule("id", "77", "")], { actions: { giftId: "77" } })?.label).toBe("Gift");
    expect(gamePowerPost([rule("none", "", "Rose", { percentPerCoin: 0 })], { actions: { giftName: "Rose" } })).toBeUndefined();
  });
});

describe("match state and timing", () => {
  it("reads an answer with a phase, sanitising its settings; no phase is no state", () => {
    const state = readGameMatchState(
      { phase: "winner", winner: "right", rightScore: 2, overlay: { targetPercent: 5 }, processedMessageSeqs: "x", lastEvent: { id: 7, side: "right", amount: 3 } },
      defaultGameInteractiveOverlay,
    );
    expect(state?.phase).toBe("winner");
    expect(state?.overlay.targetPercent).toBe(10);
    expect(state?.processedMessageSeqs).toEqual([]);
    expect(state?.lastEvent).toEqual({ id: "7", side: "right", amount: 3, label: "Gift", at: 0 });
    expect(readGameMatchState({ ok: false, error: "Game state lock failed" }, defaultGameInteractiveOverlay)).toBeUndefined();
    expect(readGameMatchState({ phase: "idle" }, defaultGameInteractiveOverlay)?.overlay).toBe(defaultGameInteractiveOverlay);
  });

  it.each([
    ["countdown", false, false, 260, 620],
    ["battle", false, false, 260, 620],
    ["winner", false, false, 700, 1500],
    ["idle", false, false, 1200, 1500],
    ["battle", false, true, 1500, 620],
    ["battle", true, false, 10_000, 10_000],
    ["idle", true, true, 10_000, 10_000],
  ] as const)("%s, hidden %s, failed %s: state every %i ms, gifts every %i ms", (phase, hidden, failed, state, gifts) => {
    expect(gameStatePollDelay(phase, hidden, failed)).toBe(state);
    expect(gameGiftPassDelay(phase, hidden)).toBe(gifts);
  });

  it.each([
    [10_000, 7_001, 3],
    [10_000, 7_000, 3],
    [10_000, 9_999, 1],
    [10_000, 12_000, 1],
    [0, 5_000, 1],
  ])("a countdown ending at %i shows at %i: %i", (endsAt, now, seconds) => {
    expect(countdownSecondsLeft(endsAt, now)).toBe(seconds);
  });

  it.each([
    [48, 100, 48],
    [150, 100, 100],
    [-3, 100, 0],
    [5, 10, 50],
    [33.4, 100, 33],
  ])("power %d of target %d shows %d%%", (power, target, percent) => {
    expect(powerPercent(power, target)).toBe(percent);
  });

  it("flag discs without a picture show the code, else the name's first two letters", () => {
    expect(flagFallbackText("pt", "Portugal")).toBe("PT");
    expect(flagFallbackText("", "brasil")).toBe("BR");
  });
});

describe("beam geometry", () => {
  it.each([
    // left, right, active: clash x, beam ends, widths, strands, sparks, particles, strength
    [0, 0, false, 590, 568, 612, 30, 30, 1, 3, 18, 0.12],
    [0.48, 0.42, true, 608.36, 586.36, 630.36, 42.48, 40.92, 8, 19, 60, 0.06],
    [1, 0, true, 896, 874, 918, 56, 30, 8, 20, 60, 1],
    [0.2, 0.9, true, 375.8, 353.8, 397.8, 35.2, 53.4, 8, 21, 60, 0.7],
  ] as const)("L %d R %d active %s", (l, r, active, clashX, leftEnd, rightEnd, lw, rw, strands, sparks, particles, strength) => {
    const g = beamGeometry(l, r, active, 0);
    expect(g.clashX).toBeCloseTo(clashX, 6);
    expect(g.leftEnd).toBeCloseTo(leftEnd, 6);
    expect(g.rightEnd).toBeCloseTo(rightEnd, 6);
    expect([g.leftStart, g.rightStart, g.clashY]).toEqual([234, 946, 310]);
    expect(g.leftWidth).toBeCloseTo(lw, 6);
    expect(g.rightWidth).toBeCloseTo(rw, 6);
    expect([g.strands, g.sparks, g.particles]).toEqual([strands, sparks, particles]);
    expect(g.strength).toBeCloseTo(strength, 6);
  });

  it("the orb grows with the clash strength and pulses in time", () => {
    const still = beamGeometry(0.5, 0.5, true, 0);
    expect([still.pulse, still.haloRadius, still.bodyRadius, still.coreRadius]).toEqual([1, 66, 38, 15]);
    const strong = beamGeometry(1, 0, true, Math.PI / 16);
    expect(strong.pulse).toBeCloseTo(1.08, 6);
    expect(strong.haloRadius).toBeCloseTo(66 + 90 * 1.08, 6);
    const idle = beamGeometry(0, 0, false, 0);
    expect(idle.pulse).toBeCloseTo(0.85, 6);
    expect(idle.haloRadius).toBeCloseTo(66 + 90 * 0.12 * 0.85, 6);
  });
});
