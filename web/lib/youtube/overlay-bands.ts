// The bands the overlay visualisers draw: the page's own analyser, else the
// state's reported bands, else a synthetic wave while a track plays, and
// the per-frame easing toward them.
import { bandCount } from "./audio-bands";

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** The state's bands: the first 32, each clamped to 0..1, padded with zeros. */
export function stateBands(bands: readonly number[] | undefined): number[] {
  const out = new Array<number>(bandCount).fill(0);
  (bands ?? []).slice(0, bandCount).forEach((b, i) => {
    out[i] = Number.isFinite(b) ? clamp(b, 0, 1) : 0;
  });
  return out;
}

/** A gentle moving shape for a playing track without band data, at playback time t (s). */
export function syntheticBands(t: number): number[] {
  return Array.from({ length: bandCount }, (_, i) =>
    clamp(0.18 + 0.1 * Math.sin(2.6 * t + 0.52 * i) + 0.06 * Math.sin(1.1 * t + 0.17 * i), 0.02, 0.46),
  );
}

export type BandSource = "own" | "state" | "synthetic" | "stale";

/** How much of the way to the target the drawn bands move per 60 Hz frame, by their source. */
export const bandEasing: Record<BandSource, number> = { own: 0.32, state: 0.24, synthetic: 0.14, stale: 0.08 };

export interface BandTarget {
  source: BandSource;
  bands: number[];
}

export interface BandInputs {
  own?: readonly number[];
  reported?: readonly number[];
  playing: boolean;
  /** Milliseconds since the last visual values arrived. */
  ageMs: number;
  playbackTime: number;
}

/** What the visualiser moves toward this frame. */
export function bandTarget(input: BandInputs): BandTarget {
  if (input.own && input.own.length > 0) return { source: "own", bands: stateBands(input.own) };
  if (!input.playing || input.ageMs > 700) return { source: "stale", bands: new Array<number>(bandCount).fill(0) };
  if (input.reported && input.reported.some((b) => b > 0)) return { source: "state", bands: stateBands(input.reported) };
  return { source: "synthetic", bands: syntheticBands(input.playbackTime) };
}

/** The share of the remaining distance covered after dtMs at easing k (frame-rate independent). */
export function easeFactor(k: number, dtMs: number): number {
  return 1 - (1 - k) ** (Math.max(0, dtMs) / 16.67);
}

export function easeToward(current: number[], target: readonly number[], factor: number): number[] {
  return current.map((v, i) => v + ((target[i] ?? 0) - v) * factor);
}

/** The overall level of a set of bands. */
export function bandsLevel(bands: readonly number[]): number {
  if (bands.length === 0) return 0;
  return clamp((1.8 * bands.reduce((a, b) => a + b, 0)) / bands.length, 0, 1);
}

/** LED cells lit in a column of `cells` for one band: at least one. */
export function litCells(band: number, cells: number): number {
  return clamp(Math.ceil(clamp(band, 0, 1) * cells), 1, cells);
}

/** Opacity of cell `index` (0 at the bottom) of a column. */
export function ledCellOpacity(index: number, cells: number, lit: number, playing: boolean): number {
  if (index >= lit) return playing ? 0.07 : 0.04;
  if (!playing) return 0.18;
  return cells > 1 ? 0.34 + (0.92 - 0.34) * (index / (cells - 1)) : 0.92;
}

/** A bar's height in percent of its box. */
export function barHeightPercent(band: number): number {
  return clamp(band * 100, 8, 100);
}

/** The wave line over a 100 x 64 box. */
export function wavePoints(bands: readonly number[]): string {
  const n = bands.length;
  return bands
    .map((b, i) => `${n > 1 ? ((i / (n - 1)) * 100).toFixed(2) : "50"},${(54 - 42 * clamp(b, 0.04, 1)).toFixed(2)}`)
    .join(" ");
}

/** The radial pulse's size in percent of its box. */
export function radialSizePercent(level: number): number {
  return 34 + 44 * clamp(level, 0, 1);
}
