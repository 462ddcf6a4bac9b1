// The gift showcase preview's sample traffic: ten sample gifts in a fixed
// order, merged per viewer and gift while their card is on screen, one card
// at a time (single themes) or a short list (list themes).
import type { GiftAlertEvent } from "../alerts/gift-alert-events";
import { getSampleAvatarSrc } from "./sample-avatars";

const viewers = ["rina", "bima", "sari", "dewi", "agus", "tono"];
const sample: [number, string, string, number][] = [
  [0, "Mawar", "5655", 1],
  [0, "Mawar", "5655", 1],
  [0, "Mawar", "5655", 1],
  [1, "Mahkota", "8913", 199],
  [2, "Es Krim", "5827", 5],
  [2, "Es Krim", "5827", 5],
  [3, "Parfum", "6247", 20],
  [4, "Kue Ulang Tahun", "5487", 40],
  [4, "Kue Ulang Tahun", "5487", 40],
  [5, "Roket", "19308", 500],
];

/** The n-th sample gift (cycling through the ten). */
export function sampleGiftEvent(n: number, now: number): GiftAlertEvent {
  const [viewer, giftName, giftId, diamondCount] = sample[n % sample.length];
  const username = viewers[viewer];
  return {
    id: `gift-preview-${n}`,
    username,
    displayName: username.charAt(0).toUpperCase() + username.slice(1),
    avatar: getSampleAvatarSrc(username),
    badgeLevelUser: 12,
    badgeImageUrl: "",
    giftName,
    giftCount: 1,
    giftId,
    giftImageUrl: "",
    diamondCount,
    receivedAt: now,
  };
}

export interface PreviewCard {
  key: string;
  event: GiftAlertEvent;
  pulse: number;
  leaving: boolean;
  lastAt: number;
}

export const previewCardLeaveAfterMs = 2600;
export const previewCardRemoveAfterMs = 700;

/** Viewer (lower case) and gift id, else gift name in lower case. */
export function previewCardKey(event: GiftAlertEvent): string {
  return `${event.username.toLowerCase()}::${event.giftId || event.giftName.toLowerCase()}`;
}

/** The cards after one more sample gift arrives at `now`. */
export function addPreviewGift(cards: readonly PreviewCard[], event: GiftAlertEvent, layout: "single" | "list", now: number): PreviewCard[] {
  const key = previewCardKey(event);
  const shown = cards.find((c) => c.key === key && !c.leaving);
  if (shown) {
    return cards.map((c) =>
      c === shown ? { ...c, event: { ...c.event, id: event.id, giftCount: c.event.giftCount + event.giftCount }, pulse: c.pulse + 1, lastAt: now } : c,
    );
  }
  let next = cards.filter((c) => c.key !== key);
  const fresh: PreviewCard = { key, event, pulse: 0, leaving: false, lastAt: now };
  if (layout === "single") {
    next = next.map((c) => (c.leaving ? c : { ...c, leaving: true, lastAt: now }));
  } else {
    const staying = next.filter((c) => !c.leaving);
    if (staying.length >= 4) {
      const oldest = staying[0];
      next = next.map((c) => (c === oldest ? { ...c, leaving: true, lastAt: now } : c));
    }
  }
  next = [...next, fresh];
  while (next.length > 5) next = next.slice(1);
  return next;
}

/** The cards at `now`: a card starts leaving 2600 ms after its last gift and goes 700 ms later. */
export function agePreviewCards(cards: readonly PreviewCard[], now: number): PreviewCard[] {
  return cards
    .map((c) => (!c.leaving && now - c.lastAt >= previewCardLeaveAfterMs ? { ...c, leaving: true, lastAt: now } : c))
    .filter((c) => !(c.leaving && now - c.lastAt >= previewCardRemoveAfterMs));
}
