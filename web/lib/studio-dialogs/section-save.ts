// How the studio's dialogs store the block they edit: the document is read
// again (never from a cache) and only the members the dialog changed since it
// took the block are put onto it, so what another page stored meanwhile
// survives. The stored document comes back migrated.
import { stateRoutePath } from "../desktop-state/state-transport";
import { applyEdits } from "../overlays-page/overlay-edits";
import type { AppStateDocument } from "../state/document";
import { migrateVelmoState } from "../state/migrate";

/** The session's document as stored now, migrated; rejects with `failText` on any failure. */
export async function readStateDocument(sessionId: string, failText = "Failed to load state"): Promise<AppStateDocument> {
  let response: Response;
  try {
    response = await fetch(stateRoutePath(sessionId), { cache: "no-store" });
  } catch {
    throw new Error(failText);
  }
  if (!response.ok) throw new Error(failText);
  return migrateVelmoState(await response.json());
}

/** Stores a whole document; gives the stored one back, migrated. */
export async function writeStateDocument(sessionId: string, document: unknown, failText: string): Promise<AppStateDocument> {
  let response: Response;
  try {
    response = await fetch(stateRoutePath(sessionId), {
      method: "PUT",
      cache: "no-store",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(migrateVelmoState(document)),
    });
  } catch {
    throw new Error(failText);
  }
  if (!response.ok) throw new Error(failText);
  return migrateVelmoState(await response.json());
}

export type SectionKey = "dockChatOverlay" | "staticOverlay" | "gameInteractiveOverlay" | "giftStageOverlay";

/**
 * Stores one block: the block as stored now with the members that differ
 * between `taken` (what the dialog started from) and `edited` put onto it.
 */
export async function saveSectionEdits(
  sessionId: string,
  key: SectionKey,
  taken: unknown,
  edited: unknown,
  failText: string,
  readFailText = failText,
): Promise<AppStateDocument> {
  const fresh = await readStateDocument(sessionId, readFailText);
  const next = { ...fresh, [key]: applyEdits(fresh[key], taken, edited) };
  return writeStateDocument(sessionId, next, failText);
}
