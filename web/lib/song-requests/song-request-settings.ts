// The song-request settings as the studio's dialog edits them: the comment
// prefixes as chips, the body of a save, and the requests that read, store,
// test and clear them. The local server answers only the public view: the
// stored AI key never reaches the page, only whether one is stored and its
// masked form.
import { appRulePreferenceKeys, appRulesPreferencesNamespace, songRequestMaxList } from "../catalog/rule-limits";
import { dashboardApiPath } from "../origins";
import { setDesktopPreference } from "../preferences";
import { isPlainObject } from "../state/values";
import type { SongRequestOverlaySettings } from "./song-list";

export const songRequestSettingsPath = "/api/song-requests/settings";
export const songRequestTestPath = "/api/song-requests/test";

/** Chips: trimmed, lower case, empty ones dropped, a repeated prefix kept only the first time. */
export function normalizePrefixes(list: readonly unknown[]): string[] {
  const out: string[] = [];
  for (const item of list) {
    const prefix = String(item ?? "").trim().toLowerCase();
    if (prefix && !out.includes(prefix)) out.push(prefix);
  }
  return out;
}

/**
 * Typed or pasted text in the prefix field: every part before the last comma
 * becomes a chip; the part after it stays in the field.
 */
export function takeCommaPrefixes(chips: readonly string[], text: string): { chips: string[]; pending: string } {
  if (!text.includes(",")) return { chips: [...chips], pending: text };
  const parts = text.split(",");
  const pending = parts.pop() ?? "";
  return { chips: normalizePrefixes([...chips, ...parts]), pending };
}

/** The pending text added as a chip (Enter, leaving the field, a save). */
export function commitPendingPrefix(chips: readonly string[], pending: string): string[] {
  return normalizePrefixes([...chips, pending]);
}

/** The body of a save: the AI key only when one was typed, the key test only for Test Key. */
export function songRequestSaveBody(settings: SongRequestOverlaySettings, chips: readonly string[], keyField: string, testConnection: boolean) {
  const key = keyField.trim();
  return {
    enabled: settings.enabled,
    prefixes: [...chips],
    smartAiEnabled: settings.smartAiEnabled,
    theme: settings.theme,
    overlayTitle: settings.overlayTitle,
    visibleCount: settings.visibleCount,
    ...(key ? { groqApiKey: key } : {}),
    testConnection,
  };
}

type Answer = { ok?: boolean; error?: string; settings?: unknown };

async function request(method: string, path: string, body?: unknown): Promise<{ status: boolean; answer: Answer }> {
  const response = await fetch(dashboardApiPath(path), {
    method,
    cache: "no-store",
    headers: body === undefined ? undefined : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  let answer: Answer = {};
  try {
    const parsed = (await response.json()) as unknown;
    if (isPlainObject(parsed)) answer = parsed as Answer;
  } catch {
    // An answer that is no JSON carries no error text.
  }
  return { status: response.ok, answer };
}

export async function fetchSongRequestSettings(): Promise<unknown> {
  const { status, answer } = await request("GET", songRequestSettingsPath);
  if (!status) throw new Error(answer.error || "settings");
  return answer;
}

/** Stores the settings; gives the stored public view, rejects with the answer's error. */
export async function putSongRequestSettings(body: unknown, fallbackError: string): Promise<unknown> {
  const { status, answer } = await request("PUT", songRequestSettingsPath, body);
  if (!status || answer.ok === false) throw new Error(answer.error || fallbackError);
  return answer.settings;
}

export async function deleteSongRequestKey(): Promise<unknown> {
  const { status, answer } = await request("DELETE", songRequestSettingsPath);
  if (!status || answer.ok === false) throw new Error(answer.error || "Gagal menghapus key.");
  return answer.settings;
}

export async function postSongRequestTest(): Promise<void> {
  const { status, answer } = await request("POST", songRequestTestPath);
  if (!status || answer.ok === false) throw new Error(answer.error || "Test Trigger Playlist Request gagal.");
}

/** The list limit preference the song-request overlay reads. */
export function rememberSongRequestLimit(): Promise<void> {
  return setDesktopPreference(appRulesPreferencesNamespace, appRulePreferenceKeys.songRequestMaxList, songRequestMaxList);
}

export function songRequestOverlayUrl(origin: string, sessionId: string): string {
  return `${origin}/overlay/song-request?sid=${encodeURIComponent(sessionId)}`;
}

/** The Groq console's API key page, opened from the tutorial. */
export const groqConsoleKeysUrl = "https://console.groq.com/keys";
/** How the vendor's keys begin; the key field's sample shows the form. */
export const groqKeyPrefix = "gsk_";
