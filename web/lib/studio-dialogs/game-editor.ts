// The game dialog's edits and requests: new gift rules, the clamps of its
// number fields, the catalog gift of a rule, the country list, and the save,
// match control and test power it sends to the local server.
import { gameInteractiveCountries, type GameCountryPreset } from "../game/countries";
import {
  normalizeGameGiftName,
  sideLabel,
  type GameContestant,
  type GameGiftRule,
  type GameInteractiveOverlay,
  type GameSide,
} from "../game/game-settings";
import { dashboardApiPath } from "../origins";
import { sanitizeGameInteractiveOverlay } from "../state/sanitize-sections";
import type { GiftCatalogEntry } from "./gift-catalog";
import { clampFieldInput } from "./number-input";
import { saveSectionEdits } from "./section-save";
import { saveOverlayConfigSnapshot } from "../studio/snapshots";

export const gameSaveFailedText = "Gagal menyimpan Game Interactive.";

export function createGameGiftRule(now = Date.now()): GameGiftRule {
  return {
    id: `gift-${now.toString(36)}`,
    giftId: "",
    giftName: "Rose",
    side: "left",
    percentPerCoin: 1,
    fixedPercent: 0,
    maxGainPercent: 12,
  };
}

/** Range and default of every number field of the dialog. */
export const gameNumberFields = {
  targetPercent: { min: 10, max: 999, fallback: 100, round: true },
  countdownSeconds: { min: 0, max: 10, fallback: 3, round: true },
  autoResetSeconds: { min: 0, max: 120, fallback: 10, round: true },
  percentPerCoin: { min: 0, max: 20, fallback: 1, round: false },
  fixedPercent: { min: 0, max: 100, fallback: 0, round: false },
  maxGainPercent: { min: 1, max: 100, fallback: 12, round: false },
} as const;

export type GameNumberField = keyof typeof gameNumberFields;

export function gameNumberInput(field: GameNumberField, typed: string | number): number {
  const { min, max, fallback, round } = gameNumberFields[field];
  return clampFieldInput(typed, min, max, fallback, round);
}

/** The catalog gift of a rule: by id when the rule has one, else by normalised name. */
export function findGameRuleGift(catalog: readonly GiftCatalogEntry[], rule: Pick<GameGiftRule, "giftId" | "giftName">): GiftCatalogEntry | undefined {
  const id = rule.giftId.trim();
  if (id) {
    const byId = catalog.find((gift) => gift.giftId !== undefined && String(gift.giftId) === id);
    if (byId) return byId;
  }
  const name = normalizeGameGiftName(rule.giftName);
  return name ? catalog.find((gift) => normalizeGameGiftName(gift.giftName) === name) : undefined;
}

export function gameRulePlaceholder(rule: Pick<GameGiftRule, "giftName">): string {
  return rule.giftName ? `Pilih gift (${rule.giftName})` : "Pilih gift...";
}

export function gameCatalogStatus(count: number, ready: boolean): string {
  if (count > 0) return `${count} gift tersedia`;
  return ready ? "Katalog gift belum tersedia. Hubungkan TikTok lalu buka ulang." : "Memuat katalog gift...";
}

/** The presets whose "name code" in lower case contains the search in lower case. */
export function filterGameCountries(search: string): GameCountryPreset[] {
  const needle = search.toLowerCase();
  return gameInteractiveCountries.filter((c) => `${c.name} ${c.code}`.toLowerCase().includes(needle));
}

export function contestantWithCountry(contestant: GameContestant, preset: GameCountryPreset): GameContestant {
  return {
    ...contestant,
    countryCode: preset.code,
    countryName: preset.name,
    beamColor: preset.beamColor,
    accentColor: preset.accentColor,
  };
}

/** The body of a test power for a side: its first rule's gain and gift name, else 10 and "<Side> Gift". */
export function testPowerBody(block: GameInteractiveOverlay, side: GameSide, sessionId: string, now = Date.now()) {
  const rule = block.giftRules.find((r) => r.side === side);
  const amount = rule?.fixedPercent || rule?.maxGainPercent || 10;
  const label = rule?.giftName || `${sideLabel(side)} Gift`;
  return { sid: sessionId, side, amount, label, messageSeq: now };
}

async function postJson(path: string, body: unknown): Promise<Response> {
  return fetch(dashboardApiPath(path), {
    method: "POST",
    cache: "no-store",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

/**
 * Stores the edited game block, then its snapshot and the native game's
 * settings side by side (a failure of the latter is ignored); gives the
 * stored block.
 */
export async function saveGameBlock(
  sessionId: string,
  taken: GameInteractiveOverlay,
  edited: GameInteractiveOverlay,
): Promise<GameInteractiveOverlay> {
  const stored = await saveSectionEdits(sessionId, "gameInteractiveOverlay", taken, edited, gameSaveFailedText);
  const block = sanitizeGameInteractiveOverlay(stored.gameInteractiveOverlay);
  await Promise.all([
    saveOverlayConfigSnapshot(sessionId, "game-interactive", block),
    postJson("/api/game/state", { sid: sessionId, overlay: block }).catch(() => undefined),
  ]);
  return block;
}

export async function sendGameControl(sessionId: string, action: "start" | "reset", block: GameInteractiveOverlay): Promise<boolean> {
  try {
    return (await postJson("/api/game/control", { sid: sessionId, action, overlay: block })).ok;
  } catch {
    return false;
  }
}

export async function sendGamePower(body: ReturnType<typeof testPowerBody>): Promise<boolean> {
  try {
    return (await postJson("/api/game/power", body)).ok;
  } catch {
    return false;
  }
}
