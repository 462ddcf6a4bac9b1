// The gift showcase roles as the roles dialog edits them.
import { createGiftShowcaseRoleRule, giftShowcaseCoinValueMax, type GiftShowcaseRoleRule } from "../gift-rules/gift-showcase-roles";

function coins(value: string | number): number | undefined {
  const text = String(value).trim();
  if (text === "") return undefined;
  const n = Number(text);
  return Number.isFinite(n) ? Math.min(giftShowcaseCoinValueMax, Math.max(0, Math.round(n))) : undefined;
}

/** The entered range: the minimum rounded and at least 0; the maximum rounded and at least the minimum (empty: the minimum). */
export function enteredRange(min: string | number, max: string | number): { minCoin: number; maxCoin: number } {
  const minCoin = coins(min) ?? 0;
  return { minCoin, maxCoin: Math.max(minCoin, coins(max) ?? minCoin) };
}

/** The list after adding (appended) or saving an edited rule (changed in place). */
export function saveRoleRule(
  rules: readonly GiftShowcaseRoleRule[],
  entered: { min: string | number; max: string | number; themeId: string },
  editingId: string | undefined,
  now: number = Date.now(),
): GiftShowcaseRoleRule[] {
  const range = enteredRange(entered.min, entered.max);
  if (editingId && rules.some((r) => r.id === editingId)) {
    return rules.map((r) => (r.id === editingId ? { ...r, ...range, themeId: entered.themeId } : r));
  }
  return [...rules, { ...createGiftShowcaseRoleRule(rules.length, entered.themeId, now), ...range }];
}

/** The list with one rule moved by one place (up: -1, down: +1). */
export function moveRule<T>(rules: readonly T[], index: number, by: -1 | 1): T[] {
  const to = index + by;
  if (to < 0 || to >= rules.length) return [...rules];
  const next = [...rules];
  [next[index], next[to]] = [next[to], next[index]];
  return next;
}
