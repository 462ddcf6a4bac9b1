// Places, sizes and motion of the scene boards, from the canvas size. Kept
// free of drawing so the scenes and their tests share one set of numbers.
import type { Standing } from "./standings";

export interface Slot {
  x: number;
  y: number;
  scale: number;
  rotation: number;
}

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** The share of the remaining distance a value covers in `dt` ms when it halves every `halfLifeMs`. */
export function approachFactor(dt: number, halfLifeMs: number): number {
  return 1 - 0.5 ** (Math.max(0, dt) / halfLifeMs);
}

/** Moves `value` toward `target` by the approach factor. */
export function approach(value: number, target: number, dt: number, halfLifeMs: number): number {
  return value + (target - value) * approachFactor(dt, halfLifeMs);
}

/** The gallery's five frames: rank 1 in the middle, 2 and 3 beside it, 4 and 5 at the sides. */
export function gallerySlots(w: number, h: number): Slot[] {
  const m = 0.08 * w;
  const iw = w - 2 * m;
  const min = Math.min(w, h);
  const y0 = h > w ? h * 0.44 : h * 0.54;
  const unit = clamp(0.38 * min, 215, 286) / 270;
  return [
    { x: m + 0.5 * iw, y: y0 - 0.02 * min, scale: unit, rotation: 0 },
    { x: m + 0.31 * iw, y: y0 + 0.04 * min, scale: 0.82 * unit, rotation: -0.028 },
    { x: m + 0.69 * iw, y: y0 + 0.04 * min, scale: 0.82 * unit, rotation: 0.028 },
    { x: m + 0.13 * iw, y: y0 + 0.075 * min, scale: 0.68 * unit, rotation: -0.04 },
    { x: m + 0.87 * iw, y: y0 + 0.075 * min, scale: 0.68 * unit, rotation: 0.04 },
  ];
}

export interface RoyalStageLayout {
  /** Centre of the header and its font factor. */
  headerY: number;
  fontScale: number;
  slots: Slot[];
}

/** The royal stage: three podiums and two cards inside the stage area. */
export function royalStageLayout(w: number, h: number): RoyalStageLayout {
  const stageHeight = w >= h ? h : Math.min(h, 0.64 * w);
  const top = w >= h ? 0 : 0.32 * (h - stageHeight);
  const r = Math.min(w, stageHeight);
  const b = top + 0.55 * stageHeight;
  const u = clamp(r / 720, 0.62, 1.18);
  const tall = h > w;
  const cardY = top + 0.89 * stageHeight;
  return {
    headerY: top + 0.16 * stageHeight,
    fontScale: clamp(r / 720, 0.72, 1.05),
    slots: [
      { x: 0.5 * w, y: b - 0.035 * r, scale: 1.02 * u, rotation: 0 },
      { x: (tall ? 0.25 : 0.29) * w, y: b + 0.035 * r, scale: 0.78 * u, rotation: -0.025 },
      { x: (tall ? 0.75 : 0.71) * w, y: b + 0.04 * r, scale: 0.74 * u, rotation: 0.025 },
      { x: (tall ? 0.29 : 0.33) * w, y: cardY, scale: 0.68 * u, rotation: 0 },
      { x: (tall ? 0.71 : 0.67) * w, y: cardY, scale: 0.68 * u, rotation: 0 },
    ],
  };
}

/** Bubble radius from the viewer's share of the highest total: 44 to 110 px. */
export function orbitRadius(total: number, highest: number): number {
  const share = highest > 0 ? clamp(total / highest, 0, 1) : 0;
  return 0.5 * (88 + Math.sqrt(share) * 132);
}

export const orbitTopCount = 10;
export const orbitBubbleCap = 20;

/** The orbit's bubbles: the top 10, then the most recently active others up to 20. */
export function orbitVisibleSet(ranked: readonly Standing[]): Standing[] {
  const top = ranked.slice(0, orbitTopCount);
  const rest = [...ranked.slice(orbitTopCount)].sort((a, b) => b.lastAt - a.lastAt);
  return [...top, ...rest.slice(0, orbitBubbleCap - top.length)];
}

export interface Bubble {
  x: number;
  y: number;
  vx: number;
  vy: number;
  r: number;
  phase: number;
}

/** One frame of a bubble's drift, with the walls at 5/95 % of the width and 7.5/92.5 % of the height. */
export function stepBubble(bubble: Bubble, dtMs: number, w: number, h: number): void {
  const dt = Math.min(40, Math.max(0, dtMs));
  bubble.phase += dt * 0.0012;
  bubble.vx += 0.00075 * Math.sin(bubble.phase) * dt;
  bubble.vy += (-0.00062 + 0.00042 * Math.cos(0.72 * bubble.phase)) * dt;
  bubble.vx = clamp(bubble.vx * 0.988, -0.16, 0.16);
  bubble.vy = clamp(bubble.vy * 0.99, -0.18, 0.12);
  bubble.x += bubble.vx * dt;
  bubble.y += bubble.vy * dt;
  const left = 0.05 * w + bubble.r;
  const right = 0.95 * w - bubble.r;
  const top = 0.075 * h + bubble.r;
  const bottom = 0.925 * h - bubble.r;
  if (bubble.x < left) {
    bubble.x = left;
    bubble.vx = Math.abs(bubble.vx) * 0.76;
  } else if (bubble.x > right) {
    bubble.x = right;
    bubble.vx = -Math.abs(bubble.vx) * 0.76;
  }
  if (bubble.y < top) {
    bubble.y = top;
    bubble.vy = Math.abs(bubble.vy) * 0.68;
  } else if (bubble.y > bottom) {
    // Newly spawned bubbles rise in from below the edge: the wall holds them only once inside.
    if (bubble.vy >= 0) bubble.vy = -Math.abs(bubble.vy) * 0.62;
  }
}

/** Bubbles closer than 0.92 x the sum of their radii push each other apart along the line between them. */
export function separateBubbles(bubbles: readonly Bubble[], dtMs: number): void {
  const dt = Math.min(40, Math.max(0, dtMs));
  for (let i = 0; i < bubbles.length; i++) {
    for (let j = i + 1; j < bubbles.length; j++) {
      const a = bubbles[i];
      const b = bubbles[j];
      const dx = b.x - a.x;
      const dy = b.y - a.y;
      const distance = Math.hypot(dx, dy) || 0.001;
      const reach = 0.92 * (a.r + b.r);
      if (distance >= reach) continue;
      const overlap = (reach - distance) / reach;
      const ux = dx / distance;
      const uy = dy / distance;
      const pushA = overlap * 0.000024 * dt * b.r;
      const pushB = overlap * 0.000024 * dt * a.r;
      a.vx -= ux * pushA;
      a.vy -= uy * pushA;
      b.vx += ux * pushB;
      b.vy += uy * pushB;
    }
  }
}
