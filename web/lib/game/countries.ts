// Country presets of the two-sided gift game: a contestant takes its name and
// colours from the preset of its country code.
import { countryTable } from "./country-table";

export interface GameCountryPreset {
  code: string;
  name: string;
  beamColor: string;
  accentColor: string;
}

/** Featured codes come first, with colours of their own (beam, accent). */
const featuredColours: ReadonlyArray<readonly [string, string, string]> = [
  ["ID", "#ef4444", "#ffffff"],
  ["PT", "#d71920", "#006600"],
  ["AR", "#59b7ff", "#f6c445"],
  ["BR", "#22c55e", "#facc15"],
  ["FR", "#2563eb", "#ef4444"],
  ["DE", "#facc15", "#ef4444"],
  ["ES", "#ef4444", "#facc15"],
  ["GB-ENG", "#f8fafc", "#dc2626"],
  ["GB", "#2563eb", "#dc2626"],
  ["NL", "#f97316", "#2563eb"],
  ["IT", "#16a34a", "#ef4444"],
  ["JP", "#f8fafc", "#dc2626"],
  ["KR", "#2563eb", "#ef4444"],
  ["MA", "#dc2626", "#22c55e"],
  ["HR", "#ef4444", "#2563eb"],
  ["BE", "#facc15", "#ef4444"],
  ["UY", "#38bdf8", "#facc15"],
];

/** Colour pairs of every other code, chosen by the sum of its character codes modulo 6. */
const fallbackPalette: ReadonlyArray<readonly [string, string]> = [
  ["#ef4444", "#facc15"],
  ["#2563eb", "#ef4444"],
  ["#22c55e", "#facc15"],
  ["#38bdf8", "#ffffff"],
  ["#f97316", "#2563eb"],
  ["#7c3aed", "#ec4899"],
];

const regionNames = new Map<string, string>(countryTable.map(([code, name]) => [code, name]));

function presetName(code: string): string {
  if (code === "GB-ENG") return "England";
  return regionNames.get(code) ?? code;
}

function fallbackColours(code: string): readonly [string, string] {
  let sum = 0;
  for (let i = 0; i < code.length; i += 1) sum += code.charCodeAt(i);
  return fallbackPalette[sum % fallbackPalette.length];
}

function buildPresets(): GameCountryPreset[] {
  const featured = featuredColours.map(([code, beamColor, accentColor]) => ({
    code,
    name: presetName(code),
    beamColor,
    accentColor,
  }));
  const featuredCodes = new Set(featured.map((p) => p.code));
  const rest = countryTable
    .filter(([code]) => !featuredCodes.has(code))
    .map(([code]) => {
      const [beamColor, accentColor] = fallbackColours(code);
      return { code, name: presetName(code), beamColor, accentColor };
    });
  return [...featured, ...rest];
}

/** All 251 presets: the featured codes, then the rest in the standard's order. */
export const gameInteractiveCountries: readonly GameCountryPreset[] = buildPresets();

const presetByCode = new Map(gameInteractiveCountries.map((p) => [p.code, p]));

/** The text of a value, trimmed, upper-cased, only A-Z and "-" kept, cut to 8. */
export function normalizeGameCountryCode(value: unknown): string {
  const text = value === undefined || value === null ? "" : String(value);
  return text.trim().toUpperCase().replace(/[^A-Z-]/g, "").slice(0, 8);
}

/** The preset of a code (normalised first), or nothing. */
export function getGameCountryPreset(code: unknown): GameCountryPreset | undefined {
  return presetByCode.get(normalizeGameCountryCode(code));
}
