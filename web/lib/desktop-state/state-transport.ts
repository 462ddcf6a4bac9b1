// Loads and saves the app state document of a session: through the native
// commands inside a desktop window, else through the local route "/api/state"
// of the page's own origin. Every document is migrated on the way in and out.
import { desktopApi } from "../desktop-api";
import type { AppStateDocument } from "../state/document";
import { migrateVelmoState } from "../state/migrate";

export function stateRoutePath(sessionId: string): string {
  return `/api/state?sid=${encodeURIComponent(sessionId)}`;
}

async function readJson(response: Response): Promise<unknown> {
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.json();
}

/** The stored document of a session, migrated; rejects when it cannot be read. */
export async function loadStateDocument(sessionId: string): Promise<AppStateDocument> {
  const answer = desktopApi.isDesktop()
    ? await desktopApi.getAppState(sessionId)
    : await readJson(await fetch(stateRoutePath(sessionId), { cache: "no-store" }));
  return migrateVelmoState(answer);
}

/** Saves a whole document and gives back the stored one, migrated. */
export async function saveStateDocument(sessionId: string, document: unknown): Promise<AppStateDocument> {
  const migrated = migrateVelmoState(document);
  const answer = desktopApi.isDesktop()
    ? await desktopApi.saveAppState(sessionId, migrated)
    : await readJson(
        await fetch(stateRoutePath(sessionId), {
          method: "PUT",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify(migrated),
        }),
      );
  return migrateVelmoState(answer);
}
