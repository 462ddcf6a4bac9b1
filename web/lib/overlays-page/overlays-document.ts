// The overlays page reads and writes the session's document through the
// local route "/api/state" (inside a desktop window the native API bridge
// answers it). A save reads the document again first and puts only the
// page's edits on it, so what another page stored meanwhile is kept.
// Documents are completed with the defaults on the way in (members the page
// does not know are kept): the program stores a fresh session's document
// without overlays, and the page must edit it the same in a browser as in a
// desktop window, whose bridge completes it too.
import { stateRoutePath } from "../desktop-state/state-transport";
import { migrateVelmoState } from "../state/migrate";
import type { AppStateDocument } from "../state/document";
import type { JsonObject } from "../state/values";
import { documentWithEdits } from "./overlay-edits";

async function jsonOf(response: Response): Promise<unknown> {
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.json();
}

/** The session's document as the route answers it, completed. */
export async function loadOverlaysDocument(sessionId: string): Promise<AppStateDocument> {
  return migrateVelmoState(await jsonOf(await fetch(stateRoutePath(sessionId), { cache: "no-store" })));
}

/** Stores the edits of the two overlays onto the document as stored now; gives back the stored document. */
export async function saveOverlayEdits(
  sessionId: string,
  loaded: { chat: JsonObject; join: JsonObject },
  edited: { chat: JsonObject; join: JsonObject },
): Promise<AppStateDocument> {
  const fresh = await loadOverlaysDocument(sessionId);
  const response = await fetch(stateRoutePath(sessionId), {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(documentWithEdits(fresh, loaded, edited)),
  });
  return migrateVelmoState(await jsonOf(response));
}
