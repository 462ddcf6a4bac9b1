// The media dialog's list of items: creating, selecting, patching, and the
// lists it stores. Local files are kept as the asset name the upload gave
// back; the program finds the file under its data folder's "assets".
import type { StaticOverlayItem } from "../state/document";
import { sanitizeStaticOverlay } from "../state/sanitize-sections";

export const staticItemLimit = 5;
/** Files larger than this are refused before they are sent. */
export const staticUploadMaxBytes = 25 * 1024 * 1024;
export const staticUploadAccept = ".png,.jpg,.jpeg,.webp,.gif,.json,.lottie,image/*,application/json";

export const uploadTooLargeText = "File terlalu besar. Maksimal 25 MiB.";
export const pathOutsideAssetsText =
  "Path lokal di luar folder assets tidak disimpan. Pilih file lewat Choose File.";
export const uploadFailedText = "Upload failed";

export function sanitizeStaticItems(items: readonly unknown[]): StaticOverlayItem[] {
  return sanitizeStaticOverlay({ items }).items;
}

/** A new item at `position` (from 1). */
export function createStaticItem(position: number, now = Date.now()): StaticOverlayItem {
  return {
    id: `static-${now.toString(36)}-${position}`,
    name: `Static Asset ${position}`,
    enabled: true,
    assetKind: "image",
    sourceMode: "local-path",
    sourcePath: "",
    sourceUrl: "",
    fit: "contain",
    position: "center",
    width: 640,
    height: 360,
    opacity: 1,
    loop: true,
    backgroundTransparent: true,
  };
}

/** The list with a new item appended and selected; unchanged at the limit. */
export function addStaticItem(
  items: readonly StaticOverlayItem[],
  now = Date.now(),
): { items: StaticOverlayItem[]; selectedId: string | undefined } {
  if (items.length >= staticItemLimit) return { items: [...items], selectedId: undefined };
  const item = createStaticItem(items.length + 1, now);
  return { items: sanitizeStaticItems([...items, item]), selectedId: item.id };
}

/** The selection after the list changed: kept while its item is there, else the first item (or none). */
export function selectedIdAfter(items: readonly StaticOverlayItem[], selectedId: string | undefined): string | undefined {
  if (selectedId !== undefined && items.some((item) => item.id === selectedId)) return selectedId;
  return items[0]?.id;
}

export function patchStaticItem(
  items: readonly StaticOverlayItem[],
  id: string,
  patch: Partial<StaticOverlayItem>,
): StaticOverlayItem[] {
  return sanitizeStaticItems(items.map((item) => (item.id === id ? { ...item, ...patch } : item)));
}

/** True for a name the upload gave (one file name, no folder part). */
export function isAssetName(path: string): boolean {
  const name = path.trim();
  return name !== "" && name !== "." && name !== ".." && !/[/\\]/.test(name) && !name.includes("\0");
}

/** Why an item cannot be stored as it stands, or nothing. */
export function staticItemProblem(item: StaticOverlayItem): string | undefined {
  if (item.sourceMode === "local-path" && item.sourcePath !== "" && !isAssetName(item.sourcePath)) return pathOutsideAssetsText;
  return undefined;
}

/** The stored items with the working item put in place of the one with its id, or appended. */
export function itemsWithApplied(stored: readonly StaticOverlayItem[], working: StaticOverlayItem): StaticOverlayItem[] {
  const at = stored.findIndex((item) => item.id === working.id);
  const next = at < 0 ? [...stored, working] : stored.map((item, i) => (i === at ? working : item));
  return sanitizeStaticItems(next);
}

export function itemsWithout(stored: readonly StaticOverlayItem[], id: string): StaticOverlayItem[] {
  return stored.filter((item) => item.id !== id);
}

/**
 * The dialog's list after a store: the stored items, each replaced by the
 * dialog's own copy where it may hold edits not applied yet, then the items
 * the dialog added and has not applied; the item just applied or removed
 * (`settledId`) is taken as stored.
 */
export function workingAfterStore(
  stored: readonly StaticOverlayItem[],
  working: readonly StaticOverlayItem[],
  settledId: string,
): StaticOverlayItem[] {
  const storedIds = new Set(stored.map((item) => item.id));
  const open = working.filter((item) => item.id !== settledId);
  const mine = new Map(open.map((item) => [item.id, item]));
  const kept = stored.map((item) => mine.get(item.id) ?? item);
  const added = open.filter((item) => !storedIds.has(item.id));
  return sanitizeStaticItems([...kept, ...added]);
}

/** The line under an item's name in the list. */
export function staticItemSourceLine(item: StaticOverlayItem): string {
  if (item.sourceMode === "url") return item.sourceUrl || "URL kosong";
  return item.sourcePath || "Path kosong";
}

/** The asset name in an upload's answer: the command's `file_name`, the route's `fileName`. */
export function uploadedAssetName(answer: unknown): string {
  if (typeof answer !== "object" || answer === null) return "";
  const record = answer as Record<string, unknown>;
  const name = typeof record.file_name === "string" ? record.file_name : record.fileName;
  return typeof name === "string" ? name : "";
}
