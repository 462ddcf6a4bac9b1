// The native gift catalog as the pages read it ("/api/gifts/catalog"), and
// the choices a gift picker offers from it: the search filter and the labels.
import { dashboardApiPath } from "../origins";
import { isPlainObject } from "../state/values";

export interface GiftCatalogEntry {
  key: string;
  giftId?: string | number;
  giftName: string;
  /** 0 or missing: unknown. */
  diamondCount?: number;
  localImageUrl?: string;
  remoteImageUrl?: string;
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

function entry(value: unknown): GiftCatalogEntry | null {
  if (!isPlainObject(value)) return null;
  const giftId = typeof value.giftId === "number" || typeof value.giftId === "string" ? value.giftId : undefined;
  const giftName = text(value.giftName);
  const key = text(value.key) || (giftId === undefined ? "" : String(giftId)) || giftName.toLowerCase();
  if (!key) return null;
  const diamonds = typeof value.diamondCount === "number" && Number.isFinite(value.diamondCount) ? value.diamondCount : 0;
  return {
    key,
    giftId,
    giftName,
    diamondCount: diamonds,
    localImageUrl: text(value.localImageUrl) || undefined,
    remoteImageUrl: text(value.remoteImageUrl) || undefined,
  };
}

/** The gifts of a catalog answer (member `gifts`, else `items`); anything else is no gifts. */
export function readGiftCatalog(body: unknown): GiftCatalogEntry[] {
  if (!isPlainObject(body)) return [];
  const list = Array.isArray(body.gifts) ? body.gifts : Array.isArray(body.items) ? body.items : [];
  return list.map(entry).filter((gift): gift is GiftCatalogEntry => gift !== null);
}

/** Loads the catalog from the local server; a failed request gives an empty list. */
export async function fetchGiftCatalog(fetchImpl: typeof fetch = fetch, path = dashboardApiPath("/api/gifts/catalog")): Promise<GiftCatalogEntry[]> {
  try {
    const response = await fetchImpl(path, { cache: "no-store" });
    if (!response.ok) return [];
    return readGiftCatalog(await response.json());
  } catch {
    return [];
  }
}

type PickerGift = Pick<GiftCatalogEntry, "giftName" | "diamondCount">;

const diamonds = (gift: PickerGift) => (typeof gift.diamondCount === "number" && gift.diamondCount !== 0 ? gift.diamondCount : 0);

/** The gifts whose name contains the trimmed search text, in any case; all of them for an empty search. */
export function filterGifts<T extends PickerGift>(gifts: readonly T[], search: string): T[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...gifts];
  return gifts.filter((gift) => (gift.giftName ?? "").toLowerCase().includes(needle));
}

/** The picker button's text: "Rose - 1", or the name alone when the value is unknown. */
export function giftButtonLabel(gift: PickerGift): string {
  const count = diamonds(gift);
  return count ? `${gift.giftName} - ${count}` : gift.giftName;
}

/** A picker row's text: "Rose (1)", or the name alone when the value is unknown. */
export function giftRowLabel(gift: PickerGift): string {
  const count = diamonds(gift);
  return count ? `${gift.giftName} (${count})` : gift.giftName;
}

export function giftNotFoundText(search: string): string {
  return `Gift "${search}" tidak ditemukan.`;
}
