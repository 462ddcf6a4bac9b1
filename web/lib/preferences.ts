// Preferences: small settings kept by the program under (namespace, key),
// reached by command inside the program's windows and over the local API
// everywhere else. These functions never throw: a failed read is "not set"
// (undefined), a failed write is lost.
import { desktopApi } from "./desktop-api";
import { desktopOverlayHost, dashboardApiPath } from "./origins";

const preferencesPath = "/api/preferences";

// Pages served by the local server itself always use HTTP, even inside a
// window; other window pages use the command, which works without the server.
function usesCommand(): boolean {
  if (!desktopApi.isDesktop()) return false;
  const host = window.location.hostname.toLowerCase();
  return host !== "127.0.0.1" && host !== desktopOverlayHost;
}

function unwrap(stored: unknown): unknown {
  if (stored !== null && typeof stored === "object" && "value" in stored) {
    return (stored as { value: unknown }).value;
  }
  return stored;
}

type PreferenceRead = { ok?: boolean; value?: unknown };

async function readPreference(namespace: string, key: string): Promise<PreferenceRead | undefined> {
  try {
    if (usesCommand()) return await desktopApi.getPreference(namespace, key);
    const query = new URLSearchParams({ namespace, key });
    const response = await fetch(dashboardApiPath(`${preferencesPath}?${query}`), { cache: "no-store" });
    if (!response.ok) return undefined;
    return (await response.json()) as PreferenceRead;
  } catch {
    return undefined;
  }
}

/** The stored value; null when nothing is stored, undefined when the read failed. */
export async function getDesktopPreference<T = unknown>(namespace: string, key: string): Promise<T | null | undefined> {
  const answer = await readPreference(namespace, key);
  return (answer ? unwrap(answer.value) : undefined) as T | null | undefined;
}

export async function setDesktopPreference(namespace: string, key: string, value: unknown): Promise<void> {
  try {
    if (usesCommand()) {
      await desktopApi.setPreference(namespace, key, value);
      return;
    }
    await fetch(dashboardApiPath(preferencesPath), {
      method: "PUT",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ namespace, key, value }),
      cache: "no-store",
    });
  } catch {
    // A lost write is the documented outcome.
  }
}

/**
 * Reads a preference; when none is stored (a stored null counts as stored),
 * copies the value once from an older browser-storage key, leaving that entry
 * in place.
 */
export async function migrateLocalStoragePreference<T = string>(
  namespace: string,
  key: string,
  storageKey: string,
  parse: (text: string) => T = (text) => text as unknown as T,
): Promise<T | null | undefined> {
  // The program answers a preference never stored with `ok` false and a null
  // value; only that (or a failed read) lets the older value be copied.
  const answer = await readPreference(namespace, key);
  if (answer !== undefined && answer !== null && answer.ok !== false) return unwrap(answer.value) as T | null;
  let text: string | null;
  try {
    text = window.localStorage.getItem(storageKey);
  } catch {
    return undefined;
  }
  if (text === null) return undefined;
  const value = parse(text);
  await setDesktopPreference(namespace, key, value);
  return value;
}
