// Coin ranges ("roles") that choose a bigger gift showcase theme for a more
// valuable gift.
import { giftAlertThemeIds } from "../state/limits";
import { isPlainObject } from "../state/values";

export interface GiftShowcaseRoleRule {
  id: string;
  enabled: boolean;
  minCoin: number;
  maxCoin: number;
  themeId: string;
}

export interface GiftShowcaseRolesConfig {
  enabled: boolean;
  rules: GiftShowcaseRoleRule[];
}

export const giftShowcaseCoinValueMax = 999999;
const sanitizedRulesMax = 100;

export const defaultGiftShowcaseRolesConfig: GiftShowcaseRolesConfig = { enabled: false, rules: [] };

/** A new enabled rule for 1 to 10 coins with the given theme. */
export function createGiftShowcaseRoleRule(
  n = 0,
  themeId = "premium-neon-banner",
  now: number = Date.now(),
): GiftShowcaseRoleRule {
  return { id: `gift-role-${now.toString(36)}-${n}`, enabled: true, minCoin: 1, maxCoin: 10, themeId };
}

/** Diamonds (finite, at least 0, else 0) times gifts (finite, at least 1, else 1). */
export function getGiftCoinValue(diamondCount: unknown, giftCount: unknown): number {
  const diamonds = typeof diamondCount === "number" && Number.isFinite(diamondCount) ? Math.max(0, diamondCount) : 0;
  const count = typeof giftCount === "number" && Number.isFinite(giftCount) ? Math.max(1, giftCount) : 1;
  return diamonds * count;
}

/** The theme of the last enabled rule whose range holds the value; the fallback otherwise. */
export function resolveGiftShowcaseThemeId(
  coinValue: number,
  config: GiftShowcaseRolesConfig | undefined,
  fallbackThemeId: string,
): string {
  if (!config?.enabled || config.rules.length === 0) return fallbackThemeId;
  let theme = fallbackThemeId;
  for (const rule of config.rules) {
    if (rule.enabled && coinValue >= rule.minCoin && coinValue <= rule.maxCoin) theme = rule.themeId;
  }
  return theme;
}

/** Ids of enabled rules whose range overlaps another enabled rule's range. */
export function findOverlappingGiftShowcaseRoleIds(rules: readonly GiftShowcaseRoleRule[]): Set<string> {
  const ids = new Set<string>();
  const enabled = rules.filter((r) => r.enabled);
  enabled.forEach((a, i) => {
    enabled.forEach((b, j) => {
      if (i !== j && a.minCoin <= b.maxCoin && b.minCoin <= a.maxCoin) {
        ids.add(a.id);
        ids.add(b.id);
      }
    });
  });
  return ids;
}

function coin(value: unknown, fallback: number): number {
  const n = typeof value === "number" ? value : typeof value === "string" && value.trim() ? Number(value) : Number.NaN;
  if (!Number.isFinite(n)) return fallback;
  return Math.min(giftShowcaseCoinValueMax, Math.max(0, Math.round(n)));
}

/** A valid roles configuration from any value; unknown themes take the fallback theme. */
export function sanitizeGiftShowcaseRolesConfig(value: unknown, fallbackThemeId: string): GiftShowcaseRolesConfig {
  const config = isPlainObject(value) ? value : {};
  const list = Array.isArray(config.rules) ? config.rules.slice(0, sanitizedRulesMax) : [];
  return {
    enabled: config.enabled === true,
    rules: list.map((raw, position) => {
      const rule = isPlainObject(raw) ? raw : {};
      const minCoin = coin(rule.minCoin, 1);
      const maxCoin = Math.max(minCoin, coin(rule.maxCoin, minCoin));
      return {
        id: typeof rule.id === "string" && rule.id.trim() ? rule.id : `gift-role-${position}`,
        enabled: rule.enabled !== false,
        minCoin,
        maxCoin,
        themeId: (giftAlertThemeIds as readonly unknown[]).includes(rule.themeId) ? (rule.themeId as string) : fallbackThemeId,
      };
    }),
  };
}
