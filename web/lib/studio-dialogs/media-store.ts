// What the media dialog sends: the stored item list changed by one apply or
// removal (read again first, so items applied elsewhere meanwhile stay), and
// a chosen file copied into the program's data folder.
import { desktopApi } from "../desktop-api";
import type { StaticOverlayItem } from "../state/document";
import { sanitizeStaticOverlay } from "../state/sanitize-sections";
import { asObject } from "../state/values";
import { uploadFailedText, uploadTooLargeText, staticUploadMaxBytes, uploadedAssetName } from "./media-items";
import { readStateDocument, writeStateDocument } from "./section-save";

export type StaticOverlayBlock = ReturnType<typeof sanitizeStaticOverlay>;

const saveFailedText = "Gagal menyimpan Media Overlay.";

/** Stores `change` of the stored items; gives the stored block back, sanitised. */
export async function storeStaticItems(
  sessionId: string,
  change: (stored: StaticOverlayItem[]) => StaticOverlayItem[],
): Promise<StaticOverlayBlock> {
  const document = await readStateDocument(sessionId, saveFailedText);
  const raw = asObject(document.staticOverlay);
  const stored = sanitizeStaticOverlay(raw);
  const block = { ...raw, ...sanitizeStaticOverlay({ ...raw, items: change(stored.items) }) };
  const answer = await writeStateDocument(sessionId, { ...document, staticOverlay: block }, saveFailedText);
  return sanitizeStaticOverlay(answer.staticOverlay);
}

/**
 * Copies a chosen file into the data folder for an item and gives the asset
 * name to store: through the program's command inside its windows, else as a
 * form to the upload route. Files over 25 MiB are refused before sending.
 */
export async function uploadStaticFile(sessionId: string, itemId: string, file: File): Promise<string> {
  if (file.size > staticUploadMaxBytes) throw new Error(uploadTooLargeText);
  let answer: unknown;
  if (desktopApi.isDesktop()) {
    answer = await desktopApi.uploadAsset({ sessionId, itemId, kind: "static-overlay", file });
  } else {
    const form = new FormData();
    form.append("file", file);
    form.append("itemId", itemId);
    form.append("sessionId", sessionId);
    const response = await fetch("/api/static-overlay/upload", { method: "POST", body: form, cache: "no-store" });
    if (!response.ok) throw new Error(uploadFailedText);
    answer = await response.json();
  }
  const name = uploadedAssetName(answer);
  if (!name) throw new Error(uploadFailedText);
  return name;
}
