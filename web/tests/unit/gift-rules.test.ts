import { describe, expect, it } from "vitest";
import {
  createGiftShowcaseRoleRule,
  findOverlappingGiftShowcaseRoleIds,
  getGiftCoinValue,
  resolveGiftShowcaseThemeId,
  sanitizeGiftShowcaseRolesConfig,
} from "@/lib/gift-rules/gift-showcase-roles";
import { createGiftStageGiftRule, matchGiftStageRule } from "@/lib/gift-rules/gift-stage-rules";

describe("gift stage rules", () => {
  const rules = [
    { id: "a", giftId: "", giftName: "Rose", actions: ["spin"] },
    { id: "b", giftId: "5655", giftName: "Other", actions: ["wings"] },
    { id: "c", giftId: "", giftName: "rose", actions: ["jump-high"] },
    { id: "d", giftId: "", giftName: "", actions: ["camera-zoom"] },
  ];

  it.each([
    [{ giftName: "  ROSE " }, "a"],
    [{ giftId: " 5655 ", giftName: "Rose" }, "b"],
    [{ giftId: "999", giftName: "rose" }, "a"],
    [{ giftId: "5655" }, "b"],
    [{ giftId: "", giftName: "" }, undefined],
    [{ giftName: "Tulip" }, undefined],
  ])("matchGiftStageRule(%j) is %j", (gift, id) => {
    expect(matchGiftStageRule(rules, gift)?.id).toBe(id);
  });

  it("creates a rule with the camera zoom", () => {
    expect(createGiftStageGiftRule(2)).toEqual({ id: "gift-stage-rule-3", giftId: "", giftName: "", actions: ["camera-zoom"] });
  });
});

describe("gift showcase roles", () => {
  const roles = {
    enabled: true,
    rules: [
      { id: "r1", enabled: true, minCoin: 1, maxCoin: 100, themeId: "crystal-long-bar" },
      { id: "r2", enabled: true, minCoin: 50, maxCoin: 500, themeId: "dark-gold-plate" },
      { id: "r3", enabled: false, minCoin: 0, maxCoin: 999999, themeId: "arcade-tall-card" },
    ],
  };

  it("lets the last enabled matching rule choose the theme", () => {
    expect(resolveGiftShowcaseThemeId(60, roles, "premium-neon-banner")).toBe("dark-gold-plate");
    expect(resolveGiftShowcaseThemeId(10, roles, "premium-neon-banner")).toBe("crystal-long-bar");
    expect(resolveGiftShowcaseThemeId(600, roles, "premium-neon-banner")).toBe("premium-neon-banner");
    expect(resolveGiftShowcaseThemeId(60, { ...roles, enabled: false }, "premium-neon-banner")).toBe("premium-neon-banner");
    expect(resolveGiftShowcaseThemeId(60, undefined, "x")).toBe("x");
  });

  it("reports overlapping enabled rules", () => {
    expect([...findOverlappingGiftShowcaseRoleIds(roles.rules)].sort()).toEqual(["r1", "r2"]);
  });

  it("sanitises ranges, themes and ids", () => {
    const config = sanitizeGiftShowcaseRolesConfig(
      { enabled: "true", rules: [{ minCoin: 20, maxCoin: 5, themeId: "nope" }, { id: " ", minCoin: 2000000 }, "x"] },
      "premium-neon-banner",
    );
    expect(config.enabled).toBe(false);
    expect(config.rules).toEqual([
      { id: "gift-role-0", enabled: true, minCoin: 20, maxCoin: 20, themeId: "premium-neon-banner" },
      { id: "gift-role-1", enabled: true, minCoin: 999999, maxCoin: 999999, themeId: "premium-neon-banner" },
      { id: "gift-role-2", enabled: true, minCoin: 1, maxCoin: 1, themeId: "premium-neon-banner" },
    ]);
    expect(sanitizeGiftShowcaseRolesConfig({ rules: Array.from({ length: 120 }, () => ({})) }, "x").rules).toHaveLength(100);
  });

  it.each([
    [30, 0, 30],
    [undefined, 3, 0],
    [5, Number.NaN, 5],
    [-4, 2, 0],
  ])("getGiftCoinValue(%j, %j) = %j", (diamonds, count, value) => {
    expect(getGiftCoinValue(diamonds, count)).toBe(value);
  });

  it("creates rules named by time and position", () => {
    expect(createGiftShowcaseRoleRule(3, "dark-gold-plate", 36)).toEqual({
      id: "gift-role-10-3",
      enabled: true,
      minCoin: 1,
      maxCoin: 10,
      themeId: "dark-gold-plate",
    });
  });
});
