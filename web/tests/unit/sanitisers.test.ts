import { describe, expect, it } from "vitest";
import * as s from "@/lib/state/sanitize";
import {
  sanitizeGameInteractiveOverlay,
  sanitizeGiftStageOverlay,
  sanitizeLikeAlertMilestones,
  sanitizeStaticOverlay,
} from "@/lib/state/sanitize-sections";

describe("number clamps", () => {
  it.each([
    [s.clampBrandingFocusFontSize, "30.6", 31],
    [s.clampBrandingFocusFontSize, 1000, 160],
    [s.clampBrandingFocusFontSize, undefined, 96],
    [s.clampBrandingFocusFontSize, "abc", 96],
    [s.clampFollowerAlertDisplaySeconds, 2.25, 2.25],
    [s.clampFollowerAlertDisplaySeconds, null, 1],
    [s.clampFollowerAlertFontSize, true, 12],
    [s.clampLikeAlertMinLikes, "", 1],
    [s.clampLikeAlertMinLikes, 1e9, 1e9],
    [s.clampLikeScatterAutoInterval, 0.1, 0.8],
    [s.clampLikeScatterAutoLikeCount, Number.POSITIVE_INFINITY, 24],
  ])("%o(%j) = %j", (clamp, value, expected) => {
    expect(clamp(value)).toBe(expected);
  });

  it("clamps canvas sizes with the caller's fallback", () => {
    expect(s.clampJoinCanvasListSize({}, 1080)).toBe(1080);
    expect(s.clampJoinCanvasListSize(100, 1080)).toBe(320);
  });
});

describe("text sanitisers", () => {
  it.each([
    [s.sanitizeJoinStatusText, "   ", "Sudah Join"],
    [s.sanitizeJoinStatusText, "  a   b  ", "a b"],
    [s.sanitizeFollowerAlertMessage, 7, "Terima kasih telah mengikuti!"],
    [s.sanitizeAbsenGreetingText, "x".repeat(50), "x".repeat(40)],
    [s.sanitizeBrandingFocusText, " a  b ", " a b "],
    [s.sanitizeLikeAlertHeadlineText, "   ", "Terima kasih LIKE nya"],
  ])("%o(%j) = %j", (sanitize, value, expected) => {
    expect(sanitize(value)).toBe(expected);
  });

  it("cuts by code points and never splits an emoji", () => {
    const text = `${"😀".repeat(26)}`;
    const cut = s.sanitizeBrandingFocusText(text);
    expect([...cut]).toHaveLength(25);
    expect(cut).toBe("😀".repeat(25));
    expect(s.sanitizeJoinStatusText(`${"a".repeat(31)}😀😀`)).toBe(`${"a".repeat(31)}😀`);
    expect(s.countBrandingFocusCharacters("a😀")).toBe(2);
  });
});

describe("id and choice sanitisers", () => {
  it.each([
    [s.sanitizeLikeAlertTextMotion, "wave-tilt", "wave-char"],
    [s.sanitizeLikeAlertConfettiStyle, "heart-rain", "rain"],
    [s.sanitizeLikeAlertConfettiStyle, "sparkle", "burst"],
    [s.sanitizeBrandingFocusColor, " #AbCdEf ", "#AbCdEf"],
    [s.sanitizeBrandingFocusColor, "#abc", "#ffffff"],
    [s.sanitizeGiftLeaderboardThemeId, "gifter-orbit", "gifter-orbit"],
    [s.sanitizeGiftLeaderboardThemeId, "nope", "gift-royal-stage"],
    [s.sanitizeLeaderboardGifterThemeId, "gifter-gallery", "gift-royal-stage"],
    [s.sanitizeLeaderboardLikeThemeId, "nope", "liker-gallery"],
    [s.sanitizeLeaderboardLikeThemeId, "compact-scoreboard", "compact-like-scoreboard"],
    [s.sanitizeYouTubePlaylistFontFamily, "Arial, Helvetica, sans-serif", "Arial, Helvetica, sans-serif"],
    [s.sanitizeYouTubePlaylistFontFamily, "'Times New Roman', Times, serif", '"More Sugar", "Grandstander", "Comic Sans MS", cursive'],
  ])("%o(%j) = %j", (sanitize, value, expected) => {
    expect(sanitize(value)).toBe(expected);
  });

  it.each([
    ["confetti-multi", "confetti-multi"],
    ["remote-animation:pack.one@1.2.0", "remote-animation:pack.one@1.2.0"],
    ["REMOTE-ANIMATION:random-flicker-pop-pack@2", "random-flicker-pop"],
    ["remote-animation:@1.0", "floating-animation-horizontal"],
    ["remote-animation:pack/../x@1", "floating-animation-horizontal"],
    [null, "floating-animation-horizontal"],
  ])("sanitizeJoinAnimation(%j) = %j", (value, expected) => {
    expect(s.sanitizeJoinAnimation(value)).toBe(expected);
  });
});

describe("sanitizeLikeAlertMilestones", () => {
  it("makes equal like counts distinct and derives the animation from the theme", () => {
    const result = sanitizeLikeAlertMilestones([{ minLikes: 100 }, { minLikes: 100, animation: "fireworks" }, { minLikes: 100, themeId: "neon-streak" }]);
    expect(result.map((m) => m.minLikes)).toEqual([100, 101, 102]);
    expect(result.map((m) => [m.themeId, m.animation])).toEqual([
      ["glow-heart", "floatingBubbles"],
      ["gold-classic", "fireworks"],
      ["neon-streak", "meteorShower"],
    ]);
    expect(result[0].id).toBe("like-alert-100-0");
  });

  it("takes at most five before sorting, skipping non-objects", () => {
    const seven = [700, 600, "x", 500, 400, 300, 200, 100].map((n) => (typeof n === "number" ? { minLikes: n } : n));
    expect(sanitizeLikeAlertMilestones(seven).map((m) => m.minLikes)).toEqual([300, 400, 500, 600, 700]);
    expect(sanitizeLikeAlertMilestones(seven, { sort: false }).map((m) => m.minLikes)).toEqual([700, 600, 500, 400, 300]);
  });

  it("falls back to the defaults, stored as they are only for an empty list", () => {
    expect(sanitizeLikeAlertMilestones([]).map((m) => m.animation)).toEqual(["popup", "confetti"]);
    expect(sanitizeLikeAlertMilestones(undefined).map((m) => m.animation)).toEqual(["floatingBubbles", "confetti"]);
  });
});

describe("sanitizeStaticOverlay", () => {
  it("keeps five items with safe unique ids and clamped sizes", () => {
    const items = [
      { id: "Logo", width: 10, opacity: 3, assetKind: "video" },
      { id: "Logo", height: "200.4" },
      { name: "" },
      {},
      {},
      {},
    ];
    const section = sanitizeStaticOverlay({ id: "  My Overlay!! ", items });
    expect(section.id).toBe("my-overlay");
    expect(section.items.map((i) => i.id)).toEqual(["logo", "logo-2", "static-3", "static-4", "static-5"]);
    expect(section.items[0]).toMatchObject({ width: 16, height: 360, opacity: 1, assetKind: "image", enabled: true });
    expect(section.items[1].height).toBe(200);
    expect(section.items[2].name).toBe("Static Overlay 3");
  });

  it("gives the default section for a non-object", () => {
    expect(sanitizeStaticOverlay("x")).toEqual({ id: "static-overlay-main", name: "Static Overlay", items: [] });
  });
});

describe("sanitizeGameInteractiveOverlay", () => {
  it("keeps 20 rules, drops empty ones and makes ids unique", () => {
    const many = Array.from({ length: 25 }, (_, i) => ({ giftName: `Gift ${i}` }));
    expect(sanitizeGameInteractiveOverlay({ giftRules: many }).giftRules).toHaveLength(20);
    const rules = sanitizeGameInteractiveOverlay({
      giftRules: [{ id: "rose", giftName: "Rose" }, { giftId: "", giftName: "  " }, { id: "rose", giftName: "Rose", side: "right" }, { giftName: "Big  Heart" }],
    }).giftRules;
    expect(rules.map((r) => r.id)).toEqual(["rose", "rose-2", "left-big-heart-4"]);
    expect(rules[1].side).toBe("right");
    expect(rules[2].giftName).toBe("Big Heart");
  });

  it.each([
    [{ targetPercent: 5 }, "targetPercent", 10],
    [{ targetPercent: 1000.4 }, "targetPercent", 999],
    [{ countdownSeconds: "7.6" }, "countdownSeconds", 8],
    [{ autoResetSeconds: 1e9 }, "autoResetSeconds", 120],
    [{ autoStartMatch: "yes" }, "autoStartMatch", false],
  ])("%j gives %s %j", (value, member, expected) => {
    expect(sanitizeGameInteractiveOverlay(value)[member as "targetPercent"]).toBe(expected);
  });

  it("fills a contestant from its country preset", () => {
    const { left, right } = sanitizeGameInteractiveOverlay({ contestants: { left: { countryCode: "br" }, right: { beamColor: " #123456 " } } }).contestants;
    expect(left).toEqual({ displayName: "Tornado", countryCode: "BR", countryName: "Brazil", beamColor: "#22c55e", accentColor: "#facc15" });
    expect(right).toMatchObject({ countryCode: "AR", countryName: "Argentina", beamColor: "#123456", accentColor: "#f6c445" });
  });
});

describe("sanitizeGiftStageOverlay", () => {
  it("filters actions, keeps repeats and falls back to the camera zoom", () => {
    const section = sanitizeGiftStageOverlay({
      maxCrowd: 500,
      characterTheme: "robot",
      giftRules: [
        { id: "A B", giftName: "Rose", actions: ["spin", "fly", "spin"] },
        { giftId: "77", actions: [] },
        { giftName: "" },
      ],
    });
    expect(section.maxCrowd).toBe(200);
    expect(section.characterTheme).toBe("variant");
    expect(section.giftRules).toEqual([
      { id: "a-b", giftId: "", giftName: "Rose", actions: ["spin", "spin"] },
      { id: "gift-stage-rule-2", giftId: "77", giftName: "", actions: ["camera-zoom"] },
    ]);
  });
});
