// Gift rules of the 3D gift stage: which stage actions a gift sets off.
import type { GiftStageGiftRule } from "../state/document";

/** A new rule at position n: id "gift-stage-rule-(n+1)", no gift yet, the camera zoom action. */
export function createGiftStageGiftRule(n = 0): GiftStageGiftRule {
  return { id: `gift-stage-rule-${n + 1}`, giftId: "", giftName: "", actions: ["camera-zoom"] };
}

function normalizeName(value: unknown): string {
  return typeof value === "string" ? value.replace(/\s+/gu, " ").trim().toLowerCase() : "";
}

/**
 * The rule of a gift: the first rule naming the gift's id, else the first
 * whose normalised gift name equals the gift's; none otherwise.
 */
export function matchGiftStageRule(
  rules: readonly GiftStageGiftRule[],
  gift: { giftId?: unknown; giftName?: unknown },
): GiftStageGiftRule | undefined {
  const giftId = typeof gift.giftId === "string" ? gift.giftId.trim() : gift.giftId == null ? "" : String(gift.giftId).trim();
  const giftName = normalizeName(gift.giftName);
  return (
    (giftId !== "" ? rules.find((rule) => rule.giftId.trim() === giftId) : undefined) ??
    (giftName !== "" ? rules.find((rule) => normalizeName(rule.giftName) === giftName) : undefined)
  );
}
