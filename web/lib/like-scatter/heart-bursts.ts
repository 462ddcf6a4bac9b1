// The heart effects of "/overlay/like/scatter": which likes make a burst, how
// many hearts a burst has, and how each heart moves.
import { clampLikeScatterAutoInterval, clampLikeScatterAutoLikeCount } from "../state/sanitize";
import { asObject, toNumber } from "../state/values";

export type LikeScatterThemeId = "love-float" | "love-float-pixi" | "tiktok-original-hearts";
export const likeScatterThemeIds: readonly LikeScatterThemeId[] = ["love-float", "love-float-pixi", "tiktok-original-hearts"];

export interface LikeScatterSettings {
  themeId: LikeScatterThemeId;
  auto: boolean;
  intervalMs: number;
  autoLikeCount: number;
}

export function isLikeScatterThemeId(value: unknown): value is LikeScatterThemeId {
  return likeScatterThemeIds.includes(value as LikeScatterThemeId);
}

/** The section's fields as the effect reads them; unknown themes behave as "love-float". */
export function readLikeScatterSettings(section: Record<string, unknown>): LikeScatterSettings {
  return {
    themeId: isLikeScatterThemeId(section.themeId) ? section.themeId : "love-float",
    auto: section.triggerMode === "auto",
    intervalMs: clampLikeScatterAutoInterval(section.autoIntervalSeconds) * 1000,
    autoLikeCount: clampLikeScatterAutoLikeCount(section.autoLikeCount),
  };
}

/** The like count of an entry that makes a burst, else 0. */
export function scatterLikeCount(entry: Record<string, unknown>): number {
  const target = entry.testTarget;
  if (typeof target === "string" && target !== "like-scatter") return 0;
  const likes = toNumber(asObject(entry.actions).likeCount);
  const count = Number.isFinite(likes) ? likes : 0;
  if (entry.eventType !== "like" && !(count > 0)) return 0;
  return Math.max(1, count);
}

/** Hearts in a burst of `likes` likes: up to 5 original hearts, else 4 to 18. */
export function burstSize(themeId: LikeScatterThemeId, likes: number): number {
  if (themeId === "tiktok-original-hearts") return Math.min(5, likes);
  return Math.min(18, Math.max(4, Math.ceil(likes / 8)));
}

export type Random = () => number;
const between = (random: Random, min: number, max: number) => min + random() * (max - min);
const pick = <T>(random: Random, list: readonly T[]): T => list[Math.min(list.length - 1, Math.floor(random() * list.length))];

/** A heart drawn as a page element ("love-float"). */
export interface PageHeart {
  id: number;
  burstId: number;
  x: number;
  size: number;
  duration: number;
  driftA: number;
  driftB: number;
  rotate: number;
  colorA: string;
  colorB: string;
}

export const pageHeartCap = 80;
export const pageHeartLifeMs = 3800;
const pageHeartColours = [
  ["#ff4f8b", "#ff174f"],
  ["#ff6b9d", "#ff2d55"],
  ["#ff7a5c", "#ff375f"],
  ["#ffd166", "#ff4f8b"],
] as const;

export function makePageHeart(id: number, burstId: number, random: Random): PageHeart {
  const [colorA, colorB] = pick(random, pageHeartColours);
  return {
    id,
    burstId,
    x: between(random, 58, 88),
    size: between(random, 28, 66),
    duration: between(random, 2200, 3300),
    driftA: between(random, -90, 90),
    driftB: between(random, -180, 180),
    rotate: between(random, -26, 26),
    colorA,
    colorB,
  };
}

export type SpriteLook = "love-float" | "tiktok-original";

export const spriteCap = 120;

/** A WebGL heart's fixed values, drawn when it is spawned. */
export interface HeartSpriteParams {
  tint: number;
  delayMs: number;
  duration: number;
  startX: number;
  startY: number;
  drift: number;
  rise: number;
  sway: number;
  swaySpeed: number;
  swayPhase: number;
  baseScale: number;
  startRotation: number;
  spin: number;
  fadeAt: number;
}

const loveFloatTints = [0xff174f, 0xff2d55, 0xff4f8b, 0xff6b9d, 0xff7a5c, 0xffd166];

/** The values of the n-th heart of a burst on a `w` x `h` view. */
export function heartSpriteParams(look: SpriteLook, n: number, w: number, h: number, random: Random): HeartSpriteParams {
  const phase = between(random, 0, Math.PI * 2);
  if (look === "tiktok-original") {
    return {
      tint: 0xfe2c55,
      delayMs: n * between(random, 80, 160),
      duration: between(random, 2700, 3600),
      startX: w - 90 + between(random, -24, 24),
      startY: h - 130 + between(random, -16, 16),
      drift: between(random, -45, 35),
      rise: between(random, 560, 820),
      sway: between(random, 5, 14),
      swaySpeed: 1.35,
      swayPhase: phase,
      baseScale: between(random, 0.82, 1.14),
      startRotation: between(random, -0.18, 0.18),
      spin: between(random, -0.18, 0.18),
      fadeAt: 0.68,
    };
  }
  return {
    tint: pick(random, loveFloatTints),
    delayMs: n * between(random, 12, 38),
    duration: between(random, 2200, 3400),
    startX: w * between(random, 0.58, 0.9),
    startY: h - between(random, 12, 90),
    drift: between(random, -190, 190),
    rise: between(random, 360, 720),
    sway: between(random, 24, 78),
    swaySpeed: 2.25,
    swayPhase: phase,
    baseScale: between(random, 0.72, 1.42),
    startRotation: between(random, -0.48, 0.48),
    spin: between(random, -0.9, 0.9),
    fadeAt: 0.58,
  };
}

export interface HeartPose {
  x: number;
  y: number;
  rotation: number;
  alpha: number;
  scale: number;
  done: boolean;
}

/** Where a heart is `ageMs` after it started. */
export function heartPose(params: HeartSpriteParams, ageMs: number): HeartPose {
  const p = Math.min(1, Math.max(0, ageMs / params.duration));
  const eased = 1 - (1 - p) ** 3;
  const alpha = p < params.fadeAt ? 1 : Math.max(0, 1 - (p - params.fadeAt) / (1 - params.fadeAt));
  const peak = 1.08 * params.baseScale;
  let scale = params.baseScale;
  if (p < 0.12) scale = peak * (p / 0.12);
  else if (p < 0.22) scale = peak + (params.baseScale - peak) * ((p - 0.12) / 0.1);
  return {
    x: params.startX + Math.sin(p * Math.PI * params.swaySpeed + params.swayPhase) * params.sway + params.drift * p,
    y: params.startY - eased * params.rise,
    rotation: params.startRotation + params.spin * p,
    alpha,
    scale,
    done: p >= 1,
  };
}

/**
 * The live sprites, oldest first: spawning past the cap gives back the
 * oldest ones for the caller to destroy.
 */
export class CappedPool<T> {
  readonly items: T[] = [];
  constructor(private readonly cap: number) {}

  add(item: T): T[] {
    this.items.push(item);
    return this.items.length > this.cap ? this.items.splice(0, this.items.length - this.cap) : [];
  }

  remove(item: T): void {
    const index = this.items.indexOf(item);
    if (index >= 0) this.items.splice(index, 1);
  }

  clear(): T[] {
    return this.items.splice(0);
  }
}
