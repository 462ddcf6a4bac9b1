// Gift showcase events made from feed entries, the key under which repeated
// gifts of one viewer add up, and the layout and theme of a card.
import { getGiftCoinValue, resolveGiftShowcaseThemeId, type GiftShowcaseRolesConfig } from "../gift-rules/gift-showcase-roles";
import { sanitizeGiftAlertThemeId } from "../state/sanitize";
import { giftAlertThemes } from "../themes/catalogs";
import { actionsOf, entryCardId, finite, text, viewerOf, type AlertViewer, type FeedJson } from "./feed-values";

export interface GiftAlertEvent extends AlertViewer {
  id: string;
  badgeImageUrl: string;
  giftName: string;
  giftCount: number;
  giftId: string;
  giftImageUrl: string;
  diamondCount: number;
  receivedAt: number;
}

/** Gifts (not the heart-me check-in) meant for the showcase, in answer order. */
export function isGiftAlertEntry(entry: FeedJson): boolean {
  if (entry.eventType === "absent") return false;
  if (entry.testTarget !== undefined && entry.testTarget !== "gift-alert") return false;
  const actions = actionsOf(entry);
  return entry.eventType === "gift" || text(actions.giftName).trim() !== "" || (finite(actions.giftCount) ?? 0) > 0;
}

export function toGiftAlertEvent(entry: FeedJson): GiftAlertEvent {
  const actions = actionsOf(entry);
  const giftId = actions.giftId;
  return {
    id: entryCardId(entry),
    ...viewerOf(entry),
    badgeImageUrl: text(entry.badgeImageUrl),
    giftName: text(actions.giftName).trim() || "Gift",
    giftCount: Math.max(1, finite(actions.giftCount) ?? 1),
    // Ids arrive as text from the live room and as numbers from some callers.
    giftId: typeof giftId === "number" && Number.isFinite(giftId) ? String(giftId) : text(giftId),
    giftImageUrl: text(actions.giftImageUrl),
    diamondCount: finite(actions.diamondCount) ?? 0,
    receivedAt: finite(entry.receivedAt) ?? 0,
  };
}

const normalise = (value: string) => value.trim().toLowerCase().replace(/\s+/g, " ");

/** The viewer and the gift's identity: one card per viewer and kind of gift. */
export function giftGroupKey(event: Pick<GiftAlertEvent, "username" | "giftId" | "giftName" | "giftImageUrl">): string {
  const name = normalise(event.giftName);
  const gift =
    normalise(event.giftId) || (name !== "gift" ? name : "") || normalise(event.giftImageUrl) || name || "gift";
  return `${normalise(event.username)}::${gift}`;
}

/** The card's event after one more gift of its kind. */
export function mergeGiftEvents(shown: GiftAlertEvent, next: GiftAlertEvent): GiftAlertEvent {
  return {
    ...shown,
    id: next.id,
    giftCount: shown.giftCount + next.giftCount,
    giftImageUrl: next.giftImageUrl || shown.giftImageUrl,
    diamondCount: next.diamondCount !== 0 ? next.diamondCount : shown.diamondCount,
    receivedAt: Math.max(shown.receivedAt, next.receivedAt),
  };
}

export type GiftAlertLayout = "list" | "single";

/** The page theme's layout; roles never change it. */
export function giftAlertLayoutOf(pageThemeId: unknown): GiftAlertLayout {
  const id = sanitizeGiftAlertThemeId(pageThemeId);
  return giftAlertThemes.find((t) => t.id === id)?.layout ?? "list";
}

/** The theme a card draws with: a role's theme for its coin value, else the page theme. */
export function giftCardThemeId(
  event: Pick<GiftAlertEvent, "diamondCount" | "giftCount">,
  roles: GiftShowcaseRolesConfig | undefined,
  pageThemeId: string,
): string {
  return resolveGiftShowcaseThemeId(getGiftCoinValue(event.diamondCount, event.giftCount), roles, pageThemeId);
}
