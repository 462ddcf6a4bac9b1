import { describe, expect, it } from "vitest";
import {
  CappedPool,
  burstSize,
  heartPose,
  heartSpriteParams,
  makePageHeart,
  readLikeScatterSettings,
  scatterLikeCount,
  spriteCap,
} from "@/lib/like-scatter/heart-bursts";

describe("like scatter bursts", () => {
  it.each([
    [1, 4, 4, 1],
    [8, 4, 4, 5],
    [33, 5, 5, 5],
    [120, 15, 15, 5],
    [200, 18, 18, 5],
  ])("a like count of %d gives %d / %d / %d hearts", (likes, loveFloat, pixi, original) => {
    expect([burstSize("love-float", likes), burstSize("love-float-pixi", likes), burstSize("tiktok-original-hearts", likes)]).toEqual([
      loveFloat,
      pixi,
      original,
    ]);
  });

  it.each([
    [{ eventType: "like", actions: { likeCount: 12 } }, 12],
    [{ eventType: "like", actions: {} }, 1],
    [{ eventType: "message", actions: { likeCount: 3 } }, 3],
    [{ eventType: "like", testTarget: "like-scatter", actions: { likeCount: 2 } }, 2],
    [{ eventType: "like", testTarget: "like-alert", actions: { likeCount: 2 } }, 0],
    [{ eventType: "gift", actions: { giftCount: 2 } }, 0],
  ])("makes a burst of the entry %j with %d likes", (entry, likes) => {
    expect(scatterLikeCount(entry)).toBe(likes);
  });

  it("reads the section with its clamps and falls back to page-element hearts", () => {
    expect(readLikeScatterSettings({ themeId: "other", triggerMode: "auto", autoIntervalSeconds: 0.1, autoLikeCount: 99 })).toEqual({
      themeId: "love-float",
      auto: true,
      intervalMs: 800,
      autoLikeCount: 50,
    });
    expect(readLikeScatterSettings({ themeId: "tiktok-original-hearts", triggerMode: "event" })).toMatchObject({
      themeId: "tiktok-original-hearts",
      auto: false,
    });
  });
});

describe("heart motion", () => {
  const low = () => 0;
  const high = () => 0.999999;

  it("draws sprite values inside the table's ranges", () => {
    for (const random of [low, high]) {
      const original = heartSpriteParams("tiktok-original", 2, 1080, 1920, random);
      expect(original.tint).toBe(0xfe2c55);
      expect(original.delayMs).toBeGreaterThanOrEqual(160);
      expect(original.delayMs).toBeLessThanOrEqual(320);
      expect(original.startX).toBeGreaterThanOrEqual(1080 - 90 - 24);
      expect(original.startX).toBeLessThanOrEqual(1080 - 90 + 24);
      const float = heartSpriteParams("love-float", 1, 1000, 1920, random);
      expect(float.startX).toBeGreaterThanOrEqual(580);
      expect(float.startX).toBeLessThanOrEqual(900);
      expect(float.rise).toBeGreaterThanOrEqual(360);
      expect(float.rise).toBeLessThanOrEqual(720);
      const page = makePageHeart(1, 1, random);
      expect(page.x).toBeGreaterThanOrEqual(58);
      expect(page.x).toBeLessThanOrEqual(88);
      expect(page.size).toBeGreaterThanOrEqual(28);
      expect(page.size).toBeLessThanOrEqual(66);
    }
  });

  it("eases up, pops in, settles, fades from its fade point and ends at the end of its run", () => {
    const params = { ...heartSpriteParams("love-float", 0, 1000, 1000, () => 0.5), duration: 1000, sway: 0 };
    expect(heartPose(params, 0)).toMatchObject({ scale: 0, alpha: 1, y: params.startY, done: false });
    expect(heartPose(params, 120).scale).toBeCloseTo(1.08 * params.baseScale);
    expect(heartPose(params, 220).scale).toBeCloseTo(params.baseScale);
    expect(heartPose(params, 500).y).toBeCloseTo(params.startY - 0.875 * params.rise);
    expect(heartPose(params, 580).alpha).toBe(1);
    expect(heartPose(params, 790).alpha).toBeCloseTo(0.5);
    expect(heartPose(params, 1000)).toMatchObject({ alpha: 0, done: true });
    expect(heartPose(params, 1000).x).toBeCloseTo(params.startX + params.drift);
  });

  it("caps the live sprites at 120 by giving back the oldest", () => {
    const pool = new CappedPool<number>(spriteCap);
    const dropped: number[] = [];
    for (let i = 0; i < 125; i++) dropped.push(...pool.add(i));
    expect(pool.items).toHaveLength(120);
    expect(dropped).toEqual([0, 1, 2, 3, 4]);
    expect(pool.items[0]).toBe(5);
    pool.remove(7);
    expect(pool.clear()).toHaveLength(119);
  });
});
