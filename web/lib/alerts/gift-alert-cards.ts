// The gift showcase's card list: a new gift either adds to the shown card of
// its viewer and kind, or comes as a new card. List themes stack at most six
// shown cards (seven kept, leaving ones included); single themes show one.
import { giftGroupKey, mergeGiftEvents, type GiftAlertEvent, type GiftAlertLayout } from "./gift-alert-events";

export const giftCardShowMs = 5000;
export const giftCardLeavingMs = 700;
export const giftListShownMax = 6;
export const giftListKeptMax = 7;

export interface GiftAlertCard {
  key: string;
  event: GiftAlertEvent;
  expiresAt: number;
  exiting: boolean;
  /** 0 for a new card, one more per merged gift. */
  pulseKey: number;
  /** Tells apart a card from an earlier card of the same key (for drawing). */
  serial: number;
}

export interface GiftListChange {
  cards: GiftAlertCard[];
  /** The card whose show timer (re)starts. */
  timed: GiftAlertCard;
  /** Cards that start leaving now. */
  leaving: GiftAlertCard[];
  /** Cards removed at once (their pending removal is void). */
  removed: GiftAlertCard[];
}

/** Applies one gift to the list; `serial` numbers a new card. */
export function addGiftCard(
  cards: readonly GiftAlertCard[],
  event: GiftAlertEvent,
  layout: GiftAlertLayout,
  now: number,
  serial: number,
): GiftListChange {
  const key = giftGroupKey(event);
  const shownIndex = cards.findIndex((c) => !c.exiting && c.key === key);
  // In a single theme only the first shown card takes merges.
  const mergeable = layout === "list" ? shownIndex : shownIndex >= 0 && shownIndex === cards.findIndex((c) => !c.exiting) ? shownIndex : -1;
  if (mergeable >= 0) {
    const card = cards[mergeable];
    const merged: GiftAlertCard = {
      ...card,
      event: mergeGiftEvents(card.event, event),
      expiresAt: now + giftCardShowMs,
      pulseKey: card.pulseKey + 1,
    };
    return { cards: cards.map((c, i) => (i === mergeable ? merged : c)), timed: merged, leaving: [], removed: [] };
  }
  const removed = cards.filter((c) => c.exiting && c.key === key);
  let rest = cards.filter((c) => !(c.exiting && c.key === key));
  const leaving: GiftAlertCard[] = [];
  const leave = (card: GiftAlertCard) => {
    leaving.push(card);
    rest = rest.map((c) => (c === card ? { ...c, exiting: true } : c));
  };
  if (layout === "list") {
    const shown = rest.filter((c) => !c.exiting);
    if (shown.length >= giftListShownMax) leave(shown[0]);
  } else {
    for (const card of rest.filter((c) => !c.exiting)) leave(card);
  }
  const added: GiftAlertCard = { key, event, expiresAt: now + giftCardShowMs, exiting: false, pulseKey: 0, serial };
  let next = [...(layout === "list" ? rest : rest.filter((c) => c.exiting)), added];
  if (layout === "list" && next.length > giftListKeptMax) {
    removed.push(...next.slice(0, next.length - giftListKeptMax));
    next = next.slice(next.length - giftListKeptMax);
  }
  return { cards: next, timed: added, leaving, removed };
}

/** The card starts leaving when its time has passed (unless it already does). */
export function startLeaving(cards: readonly GiftAlertCard[], serial: number): GiftAlertCard[] {
  return cards.map((c) => (c.serial === serial && !c.exiting ? { ...c, exiting: true } : c));
}

export function removeCard(cards: readonly GiftAlertCard[], serial: number): GiftAlertCard[] {
  return cards.filter((c) => c.serial !== serial);
}
