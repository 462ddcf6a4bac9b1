// Vocabulary the game editor and the game overlay share: gift-name matching,
// side labels, flag pictures and how much power one gift adds.
import { getGameCountryPreset, normalizeGameCountryCode } from "./countries";

export type GameSide = "left" | "right";

export interface GameContestant {
  displayName: string;
  countryCode: string;
  countryName: string;
  beamColor: string;
  accentColor: string;
}

export interface GameGiftRule {
  id: string;
  giftId: string;
  giftName: string;
  side: GameSide;
  percentPerCoin: number;
  fixedPercent: number;
  maxGainPercent: number;
}

/** Folder of the flag pictures carried with the pages (an open-licence set, its licence beside it). */
export const gameFlagFolder = "/flags";

/** Text of a value, trimmed, lower-cased, white-space runs as one blank. */
export function normalizeGameGiftName(value: unknown): string {
  const text = value === undefined || value === null ? "" : String(value);
  return text.trim().toLowerCase().replace(/\s+/gu, " ");
}

export function sideLabel(side: unknown): "Left" | "Right" {
  return side === "left" ? "Left" : "Right";
}

/**
 * Address of a country's flag picture among the pictures the pages carry;
 * empty when the code names no flag. The pictures are drawings that scale,
 * so one file serves whatever width a caller draws (`_width`).
 */
export function getGameFlagUrl(code: unknown, _width?: number): string {
  const normalized = normalizeGameCountryCode(code);
  if (!normalized) return "";
  if (normalized === "GB-ENG") return `${gameFlagFolder}/gb-eng.svg`;
  const two = normalized.slice(0, 2).toLowerCase();
  return /^[a-z]{2}$/.test(two) ? `${gameFlagFolder}/${two}.svg` : "";
}

/** Power in percent that one gift entry adds to its rule's side. */
export function calculateGameGiftGain(
  rule: Pick<GameGiftRule, "fixedPercent" | "percentPerCoin" | "maxGainPercent">,
  gift: { diamondCount?: unknown; giftCount?: unknown },
): number {
  const diamonds = typeof gift.diamondCount === "number" && gift.diamondCount > 0 ? gift.diamondCount : 1;
  const count = typeof gift.giftCount === "number" && gift.giftCount >= 1 ? gift.giftCount : 1;
  const coins = diamonds * count;
  const gain = rule.fixedPercent > 0 ? rule.fixedPercent : coins * rule.percentPerCoin;
  return Math.min(rule.maxGainPercent, Math.max(0, gain));
}

/** A default contestant from a display name, a country code and the side's fallback name. */
export function createDefaultContestant(
  displayName: string,
  countryCode: string,
  fallbackName: string,
): GameContestant {
  const preset = getGameCountryPreset(countryCode);
  const code = preset?.code ?? normalizeGameCountryCode(countryCode);
  return {
    displayName: displayName.trim() || fallbackName,
    countryCode: code,
    countryName: preset?.name ?? code,
    beamColor: preset?.beamColor ?? "#38bdf8",
    accentColor: preset?.accentColor ?? "#facc15",
  };
}

export const defaultGameGiftRules: readonly GameGiftRule[] = [
  { id: "left-rose", giftId: "", giftName: "Rose", side: "left", percentPerCoin: 1, fixedPercent: 0, maxGainPercent: 12 },
  { id: "right-doughnut", giftId: "", giftName: "Doughnut", side: "right", percentPerCoin: 1, fixedPercent: 0, maxGainPercent: 12 },
];

export interface GameInteractiveOverlay {
  id: string;
  name: string;
  template: "energy-duel";
  contestants: { left: GameContestant; right: GameContestant };
  giftRules: GameGiftRule[];
  targetPercent: number;
  countdownSeconds: number;
  autoResetSeconds: number;
  audio: { enabled: boolean; crowdVolume: number; sfxVolume: number };
  showConfetti: boolean;
  autoStartMatch: boolean;
}

export const defaultGameInteractiveOverlay: GameInteractiveOverlay = {
  id: "game-interactive-main",
  name: "Game Interactive",
  template: "energy-duel",
  contestants: {
    left: createDefaultContestant("Tornado", "PT", "Left"),
    right: createDefaultContestant("Comet", "AR", "Right"),
  },
  giftRules: defaultGameGiftRules.map((rule) => ({ ...rule })),
  targetPercent: 100,
  countdownSeconds: 3,
  autoResetSeconds: 10,
  audio: { enabled: true, crowdVolume: 0.18, sfxVolume: 0.42 },
  showConfetti: true,
  autoStartMatch: false,
};
