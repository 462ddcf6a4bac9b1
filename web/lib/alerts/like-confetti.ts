// The like alert's heart confetti: every particle's place, size and timing
// come from a fixed hash of its index, so the layer looks the same on every
// showing and in every browser source.
import { likeAlertConfettiStyles } from "../state/limits";

export type LikeConfettiStyle = (typeof likeAlertConfettiStyles)[number];

/** Fractional part of 43758.5453 x sin(12.9898 x (i + k)). */
export function confettiHash(i: number, k: number): number {
  const v = 43758.5453 * Math.sin(12.9898 * (i + k));
  return v - Math.floor(v);
}

export interface LikeConfettiParticle {
  /** Start place in % of the layer. */
  left: number;
  top: number;
  /** Travel in px. */
  dx: number;
  dy: number;
  size: number;
  durationMs: number;
  delayMs: number;
  rotateDeg: number;
  peakScale: number;
  endScale: number;
}

const counts: Record<LikeConfettiStyle, number> = { burst: 30, supernova: 42, rain: 30, float: 20, scatter: 30, meteor: 26 };

/** The particles of a style; compact preview uses the smaller distances. */
export function likeConfettiParticles(style: LikeConfettiStyle, compact = false): LikeConfettiParticle[] {
  const n = counts[style];
  const pick = (full: number, small: number) => (compact ? small : full);
  return Array.from({ length: n }, (_, i) => {
    const h = (k: number) => confettiHash(i, k);
    const base: LikeConfettiParticle = {
      left: 50,
      top: 50,
      dx: 0,
      dy: 0,
      size: 8 + h(1) * 11,
      durationMs: 1150 + h(2) * 1150,
      delayMs: 38 * i,
      rotateDeg: 0,
      peakScale: 1,
      endScale: 1,
    };
    const angle = (2 * Math.PI * i) / n;
    switch (style) {
      case "burst": {
        const reach = pick(90, 46) + h(3) * pick(170, 94);
        const reachY = pick(90, 46) + h(4) * pick(170, 94);
        return { ...base, dx: Math.cos(angle) * reach, dy: Math.sin(angle) * reachY };
      }
      case "supernova": {
        const reach = pick(90, 46) + h(3) * pick(360, 198);
        return { ...base, dx: Math.cos(angle) * reach, dy: Math.sin(angle) * reach, rotateDeg: 560, peakScale: 1.5 };
      }
      case "rain":
        return { ...base, left: 4 + h(5) * 92, dx: (h(6) * 2 - 1) * pick(35, 20), dy: pick(460, 250), rotateDeg: 340 };
      case "float":
        return { ...base, left: 6 + h(5) * 88, top: 58 + h(6) * 30, dy: -pick(340, 185), endScale: 1.6 };
      case "scatter": {
        const reach = pick(56, 30) + h(3) * pick(110, 60);
        return {
          ...base,
          left: 10 + h(5) * 80,
          top: 14 + h(6) * 72,
          dx: Math.cos(angle) * reach,
          dy: Math.sin(angle) * reach,
          rotateDeg: 280,
        };
      }
      case "meteor":
        return { ...base, left: 8 + h(5) * 40, top: 4 + h(6) * 30, dx: pick(420, 220), dy: pick(420, 220) };
    }
  });
}

/** Share of the run at which a particle is fully visible. */
export function confettiPeakAt(style: LikeConfettiStyle): number {
  if (style === "rain" || style === "meteor") return 0.08;
  if (style === "burst") return 0.1;
  if (style === "scatter" || style === "float") return 0.12;
  return 0.16;
}
