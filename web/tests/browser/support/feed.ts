// The local API calls the overlay tests make: test events, a feed clear and
// the session's state document.
import { expect } from "vitest";
import { defaultDesktopSessionId } from "@/lib/session-id";
import type { AppStateDocument } from "@/lib/state/document";
import { migrateVelmoState } from "@/lib/state/migrate";

export async function post(origin: string, path: string, body: unknown = {}) {
  const response = await fetch(`${origin}${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  expect(response.ok).toBe(true);
  return response.json();
}

/** Stores the default session's document after `change` has edited it. */
export async function editDocument(origin: string, change: (doc: AppStateDocument) => void) {
  const sid = defaultDesktopSessionId;
  const doc = migrateVelmoState(await (await fetch(`${origin}/api/state?sid=${sid}`)).json());
  change(doc);
  const response = await fetch(`${origin}/api/state?sid=${sid}`, {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(doc),
  });
  expect(response.ok).toBe(true);
}
