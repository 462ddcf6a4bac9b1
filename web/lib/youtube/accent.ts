// The accent colours of the orbit card, taken from the artwork: a weighted
// average of its lively pixels (not too dark, not too pale, not grey).
export interface Accents {
  primary: string;
  secondary: string;
}

export const defaultAccents: Accents = { primary: "#ffd21a", secondary: "#7cd7ff" };

const hex = (r: number, g: number, b: number) =>
  `#${[r, g, b].map((c) => Math.round(Math.min(255, Math.max(0, c))).toString(16).padStart(2, "0")).join("")}`;

function lightnessSaturation(r: number, g: number, b: number): { l: number; s: number } {
  const max = Math.max(r, g, b) / 255;
  const min = Math.min(r, g, b) / 255;
  const l = (max + min) / 2;
  const d = max - min;
  const s = d === 0 ? 0 : d / (1 - Math.abs(2 * l - 1));
  return { l, s };
}

/** Accents from RGBA pixel data (the artwork drawn at 40 x 40); every fourth pixel counts. */
export function accentsFromPixels(data: ArrayLike<number>): Accents {
  let weight = 0;
  let r = 0;
  let g = 0;
  let b = 0;
  for (let i = 0; i + 3 < data.length; i += 16) {
    if (data[i + 3] < 140) continue;
    const { l, s } = lightnessSaturation(data[i], data[i + 1], data[i + 2]);
    if (l < 0.12 || l > 0.9 || s < 0.12) continue;
    const w = (0.2 + s) * (1 - Math.abs(l - 0.55));
    weight += w;
    r += data[i] * w;
    g += data[i + 1] * w;
    b += data[i + 2] * w;
  }
  if (weight <= 0) return defaultAccents;
  const [pr, pg, pb] = [r / weight, g / weight, b / weight];
  const toWhite = (c: number) => c + (255 - c) * 0.42;
  return { primary: hex(pr, pg, pb), secondary: hex(toWhite(pr), toWhite(pg), toWhite(pb)) };
}
