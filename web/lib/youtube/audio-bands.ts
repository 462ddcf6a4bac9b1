// The 32 visualiser bands and the overall level of a YouTube player, from an
// analyser's byte frequency data: bands widen toward the high frequencies
// (bin edges on a 1.75 power curve) so the low end gets as many bars as it
// deserves.
export const bandCount = 32;

export interface AudioLevels {
  level: number;
  bands: number[];
}

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

export function silentLevels(): AudioLevels {
  return { level: 0, bands: new Array<number>(bandCount).fill(0) };
}

/** The bins [start, end) of band i over n bins. */
export function bandEdges(i: number, n: number): [number, number] {
  const start = Math.min(n - 1, Math.floor((i / bandCount) ** 1.75 * n));
  const end = Math.min(n, Math.max(start + 1, Math.ceil(((i + 1) / bandCount) ** 1.75 * n)));
  return [start, end];
}

export function levelsFromFrequencyData(data: ArrayLike<number>): AudioLevels {
  const n = data.length;
  if (n === 0) return silentLevels();
  const bands: number[] = [];
  for (let i = 0; i < bandCount; i += 1) {
    const [start, end] = bandEdges(i, n);
    let max = 0;
    let sum = 0;
    for (let b = start; b < end; b += 1) {
      max = Math.max(max, data[b]);
      sum += data[b];
    }
    const mean = sum / (end - start);
    bands.push(clamp01(1.22 * ((0.72 * mean + 0.28 * max) / 255) ** 0.72));
  }
  const average = bands.reduce((a, b) => a + b, 0) / bandCount;
  return { level: clamp01(1.8 * average), bands };
}
