// The gift stage dialog's rules and requests: a rule's catalog gift, saving
// the rule being edited, the rule list the rules dialog hands back, the test
// events and the save of the block with its snapshot.
import { createGiftStageGiftRule } from "../gift-rules/gift-stage-rules";
import { dashboardApiPath } from "../origins";
import {
  giftStageActionIds,
  giftStageActionLabels,
  type GiftStageGiftRule,
  type GiftStageOverlay,
} from "../state/document";
import { sanitizeGiftStageOverlay } from "../state/sanitize-sections";
import type { GiftCatalogEntry } from "./gift-catalog";
import { saveSectionEdits } from "./section-save";
import { saveOverlayConfigSnapshot } from "../studio/snapshots";

export type GiftStageAction = (typeof giftStageActionIds)[number];

export const giftStageTarget = "gift-stage-interactive";
export const giftStageSaveFailedText = "Gagal menyimpan Gift Stage.";

const nameKey = (text: unknown) => (typeof text === "string" ? text.trim().toLowerCase() : "");

/** The catalog gift of a rule: by its gift id first (when it has one), then by name. */
export function findStageRuleGift(
  catalog: readonly GiftCatalogEntry[],
  rule: Pick<GiftStageGiftRule, "giftId" | "giftName">,
): GiftCatalogEntry | undefined {
  const id = rule.giftId.trim();
  if (id) {
    const byId = catalog.find((gift) => gift.giftId !== undefined && String(gift.giftId).trim() === id);
    if (byId) return byId;
  }
  const name = nameKey(rule.giftName);
  return name ? catalog.find((gift) => nameKey(gift.giftName) === name) : undefined;
}

/** A rule with a catalog gift picked. */
export function ruleWithGift(rule: GiftStageGiftRule, gift: GiftCatalogEntry): GiftStageGiftRule {
  return { ...rule, giftId: gift.giftId === undefined ? "" : String(gift.giftId), giftName: gift.giftName };
}

export function toggleStageAction(rule: GiftStageGiftRule, action: GiftStageAction): GiftStageGiftRule {
  const on = rule.actions.includes(action);
  const actions = on ? rule.actions.filter((a) => a !== action) : giftStageActionIds.filter((a) => a === action || rule.actions.includes(a));
  return { ...rule, actions };
}

/**
 * The list with the edited rule saved: only with its gift found in the
 * catalog (else nothing); it takes that gift's id and name, and the camera
 * zoom when no action is on. An edited rule replaces the one with its id; a
 * new one is appended under a fresh id.
 */
export function listWithRule(
  rules: readonly GiftStageGiftRule[],
  draft: GiftStageGiftRule,
  editing: boolean,
  catalog: readonly GiftCatalogEntry[],
  now = Date.now(),
): GiftStageGiftRule[] | undefined {
  const gift = findStageRuleGift(catalog, draft);
  if (!gift) return undefined;
  const saved: GiftStageGiftRule = {
    ...ruleWithGift(draft, gift),
    actions: draft.actions.length > 0 ? [...draft.actions] : ["camera-zoom"],
  };
  if (editing) return rules.map((rule) => (rule.id === draft.id ? saved : rule));
  return [...rules, { ...saved, id: `gift-stage-rule-${now}` }];
}

/** The editor's rule when the rules dialog opens: the first rule, in edit mode, else a new one. */
export function firstDraft(rules: readonly GiftStageGiftRule[]): { draft: GiftStageGiftRule; editing: boolean } {
  return rules.length > 0 ? { draft: { ...rules[0] }, editing: true } : { draft: createGiftStageGiftRule(0), editing: false };
}

export function stageActionsLine(rule: GiftStageGiftRule): string {
  return rule.actions.map((a) => giftStageActionLabels[a as GiftStageAction] ?? a).join(" · ");
}

/** The note under the picker when the rule names a gift the catalog does not hold. */
export function missingGiftNote(rule: GiftStageGiftRule, catalog: readonly GiftCatalogEntry[]): string {
  if (!rule.giftName || findStageRuleGift(catalog, rule)) return "";
  return `Rule lama memakai gift "${rule.giftName}". Pilih ulang dari katalog agar memakai ID gift resmi.`;
}

export type StageTestKind = "Join" | "Gift";

export function stageTestBody(kind: StageTestKind, block: GiftStageOverlay): Record<string, unknown> {
  if (kind === "Join") return { target: giftStageTarget, eventType: "viewer_join" };
  return {
    target: giftStageTarget,
    eventType: "gift",
    giftName: block.giftRules[0]?.giftName || "Test Gift",
    giftCount: 1,
    diamondCount: 10,
  };
}

export function stageTestToast(kind: StageTestKind, ok: boolean): string {
  if (!ok) return `Gagal mengirim Test ${kind}.`;
  return kind === "Join" ? "Test Join dikirim: karakter masuk dari atas." : "Test Gift dikirim ke Gift Stage.";
}

export async function sendStageTest(body: Record<string, unknown>): Promise<boolean> {
  try {
    const response = await fetch(dashboardApiPath("/api/tiktok/test"), {
      method: "POST",
      cache: "no-store",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
    });
    return response.ok;
  } catch {
    return false;
  }
}

/** Stores the edited block and its snapshot; gives the stored block. */
export async function saveGiftStageBlock(sessionId: string, taken: GiftStageOverlay, edited: GiftStageOverlay): Promise<GiftStageOverlay> {
  const stored = await saveSectionEdits(sessionId, "giftStageOverlay", taken, edited, giftStageSaveFailedText);
  const block = sanitizeGiftStageOverlay(stored.giftStageOverlay);
  await saveOverlayConfigSnapshot(sessionId, giftStageTarget, block);
  return block;
}
