// The sound alert dialog's rules: the checks, the rule lines, edits that keep
// a rule consistent, storing (browser storage first, then the preference,
// not awaited), and the public sound search, asked only when the user
// searches and never needed to play a stored sound.
import { notifSoundAlertMaxRules } from "../catalog/rule-limits";
import {
  createSoundAlertRule,
  dockNotifPreferencesNamespace,
  getCatalogAudioKey,
  notifMasterKey,
  notifVolumeKey,
  readLocalNumber,
  readLocalSoundAlertRules,
  readLocalToggle,
  sanitizeSoundAlertRules,
  soundAlertRulesKey,
  storedSoundAlertRuleMax,
  type CatalogGift,
  type SoundAlertRule,
  type SoundAlertSound,
} from "../notif-sound/sound-alert-rules";
import { getDesktopPreference, setDesktopPreference } from "../preferences";
import { isPlainObject } from "../state/values";

/**
 * The dialog's rule limit: the studio's limit, but never more than the rule
 * model reads back, so no rule the dialog shows is lost on the next start.
 */
export const soundAlertDialogMaxRules = Math.min(notifSoundAlertMaxRules, storedSoundAlertRuleMax);

/** The public sound search's base address (a setting of the pages). */
export const myInstantsApiBase = process.env.NEXT_PUBLIC_VELMO_SOUND_SEARCH_BASE || "https://myinstants-api.vercel.app";
export const soundSearchTimeoutMs = 8000;
export const soundSearchMaxResults = 16;

export type GiftWithKey = CatalogGift & { key: string };

/** What keeps a rule from playing, or nothing when it is complete. */
export function soundRuleProblem(rule: SoundAlertRule): string | undefined {
  if (!rule.sound?.mp3) return "Pilih sound dulu.";
  if (rule.trigger === "gift" && !rule.giftKey.trim()) return "Gift wajib dipilih.";
  if (rule.trigger === "like" && rule.likeCount < 1) return "Like minimal 1.";
  return undefined;
}

/** A rule with a change merged; a trigger change clears what belongs to the old trigger. */
export function changeSoundRule(rule: SoundAlertRule, patch: Partial<SoundAlertRule>): SoundAlertRule {
  const next = { ...rule, ...patch };
  if (next.trigger !== "gift") next.giftKey = "";
  if (next.trigger !== "like") next.likeCount = 1;
  const likes = Math.round(Number(next.likeCount));
  next.likeCount = Number.isFinite(likes) ? Math.max(1, likes) : 1;
  return next;
}

const keyOf = (text: string) => text.trim().toLowerCase();

/** The catalog gift a rule names: its catalog key equal to the rule's, ignoring case and blanks at the ends. */
export function findRuleGift<T extends CatalogGift>(catalog: readonly T[], giftKey: string): T | undefined {
  const wanted = keyOf(giftKey);
  if (!wanted) return undefined;
  return catalog.find((gift) => keyOf(getCatalogAudioKey(gift)) === wanted);
}

export function soundRuleLine(rule: SoundAlertRule, catalog: readonly CatalogGift[]): string {
  switch (rule.trigger) {
    case "gift": {
      const gift = findRuleGift(catalog, rule.giftKey);
      return gift?.giftName ? `Jika GIFT (${gift.giftName})` : "Jika GIFT";
    }
    case "like":
      return `Jika LIKE (>= ${Math.max(1, rule.likeCount)})`;
    case "follow":
      return "Jika FOLLOW";
    case "share":
      return "Jika SHARE";
  }
}

/** The text under a rule line. */
export function soundRuleOutcome(rule: SoundAlertRule): string {
  const problem = soundRuleProblem(rule);
  if (problem) return problem;
  return rule.sound ? `-> Play Sound "${rule.sound.title}"` : "-> Sound belum dipilih";
}

export function soundStatusLine(message: string, rules: readonly SoundAlertRule[]): string {
  if (message) return message;
  const incomplete = rules.filter((rule) => soundRuleProblem(rule) !== undefined).length;
  return incomplete > 0 ? `${incomplete} rule belum lengkap.` : "Semua rule siap dipakai.";
}

/** A new rule, put first. */
export function withNewSoundRule(rules: readonly SoundAlertRule[]): { rules: SoundAlertRule[]; rule: SoundAlertRule } {
  const rule = createSoundAlertRule(rules.length);
  return { rules: [rule, ...rules].slice(0, soundAlertDialogMaxRules), rule };
}

/** The list without one rule, the selection after it and the message. */
export function withoutSoundRule(
  rules: readonly SoundAlertRule[],
  id: string,
  selectedId: string | undefined,
): { rules: SoundAlertRule[]; selectedId: string | undefined; message: string } {
  const next = rules.filter((rule) => rule.id !== id);
  const selected = selectedId === id || !next.some((r) => r.id === selectedId) ? next[0]?.id : selectedId;
  return { rules: next, selectedId: selected, message: next.length === 0 ? "Semua rule notif dihapus." : "Rule dihapus." };
}

function writeLocal(key: string, text: string) {
  try {
    window.localStorage.setItem(key, text);
  } catch {
    // Browser storage full or refused: the preference below still stores it.
  }
}

/** Stores the rules (cut to the limit): browser storage at once, the preference without waiting. */
export function storeSoundRules(rules: readonly SoundAlertRule[]): void {
  const kept = rules.slice(0, soundAlertDialogMaxRules);
  writeLocal(soundAlertRulesKey, JSON.stringify(kept));
  void setDesktopPreference(dockNotifPreferencesNamespace, soundAlertRulesKey, kept);
}

export function storeSoundMaster(on: boolean): void {
  writeLocal(notifMasterKey, on ? "true" : "false");
  void setDesktopPreference(dockNotifPreferencesNamespace, notifMasterKey, on);
}

export function clampSoundVolume(value: unknown): number {
  const n = Math.round(Number(value));
  return Number.isFinite(n) ? Math.min(100, Math.max(0, n)) : 100;
}

export function storeSoundVolume(volume: number): void {
  const v = clampSoundVolume(volume);
  writeLocal(notifVolumeKey, String(v));
  void setDesktopPreference(dockNotifPreferencesNamespace, notifVolumeKey, v);
}

export interface SoundAlertSettings {
  master: boolean;
  volume: number;
  rules: SoundAlertRule[];
}

/** The browser-storage mirror, at once. */
export function localSoundAlertSettings(): SoundAlertSettings {
  return {
    master: readLocalToggle(notifMasterKey, false),
    volume: clampSoundVolume(readLocalNumber(notifVolumeKey, 100)),
    rules: readLocalSoundAlertRules().slice(0, soundAlertDialogMaxRules),
  };
}

/** The mirror with the stored preferences put over it where they hold a value of the right kind. */
export async function storedSoundAlertSettings(local: SoundAlertSettings): Promise<SoundAlertSettings> {
  const [master, volume, rules] = await Promise.all([
    getDesktopPreference(dockNotifPreferencesNamespace, notifMasterKey),
    getDesktopPreference(dockNotifPreferencesNamespace, notifVolumeKey),
    getDesktopPreference(dockNotifPreferencesNamespace, soundAlertRulesKey),
  ]);
  return {
    master: typeof master === "boolean" ? master : local.master,
    volume: typeof volume === "number" ? clampSoundVolume(volume) : local.volume,
    rules: Array.isArray(rules) ? sanitizeSoundAlertRules(rules).slice(0, soundAlertDialogMaxRules) : local.rules,
  };
}

export type SoundSearchResult = SoundAlertSound;

/**
 * Searches the public sound service. Blank text sends nothing. Fails with
 * the service's `message`, else "Gagal mencari sound."; a search that takes
 * longer than the time-out fails the same way.
 */
export async function searchSounds(
  query: string,
  options: { base?: string; fetchImpl?: typeof fetch; timeoutMs?: number } = {},
): Promise<SoundSearchResult[]> {
  const text = query.trim();
  if (!text) throw new Error("Isi kata kunci sound dulu.");
  const { base = myInstantsApiBase, fetchImpl = fetch, timeoutMs = soundSearchTimeoutMs } = options;
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  let response: Response;
  let body: unknown;
  try {
    response = await fetchImpl(`${base.replace(/\/+$/, "")}/search?q=${encodeURIComponent(text)}`, {
      cache: "no-store",
      signal: abort.signal,
    });
    body = await response.json().catch(() => undefined);
  } catch {
    // Unreachable, refused by the browser or past the time-out.
    throw new Error("Gagal mencari sound.");
  } finally {
    clearTimeout(timer);
  }
  if (!response.ok) {
    const message = isPlainObject(body) && typeof body.message === "string" ? body.message : "";
    throw new Error(message || "Gagal mencari sound.");
  }
  const data = isPlainObject(body) && Array.isArray(body.data) ? body.data : [];
  const results: SoundSearchResult[] = [];
  for (const entry of data) {
    if (!isPlainObject(entry)) continue;
    const { id, title, mp3 } = entry;
    if ((typeof id !== "string" && typeof id !== "number") || id === "") continue;
    if (typeof title !== "string" || !title || typeof mp3 !== "string" || !mp3) continue;
    results.push({ id: String(id), title, mp3, url: typeof entry.url === "string" ? entry.url : "" });
    if (results.length >= soundSearchMaxResults) break;
  }
  return results;
}
