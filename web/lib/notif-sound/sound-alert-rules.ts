// Sound alert rules: which live events (follow, share, a chosen gift, a like
// batch of a given size) play which sound, stored as preferences in the
// namespace "dock-notification" and mirrored in browser storage. Pure model:
// sanitising, the local mirrors, matching one feed entry and the address a
// page hands to its audio element.
import { isDesktop } from "../native-bridge";
import { desktopOverlayHost, shellAssetProtocol } from "../origins";
import { isPlainObject, toNumber } from "../state/values";

export type SoundAlertTrigger = "follow" | "share" | "gift" | "like";

export interface SoundAlertSound {
  id: string;
  title: string;
  mp3: string;
  url: string;
}

export interface SoundAlertRule {
  id: string;
  enabled: boolean;
  trigger: SoundAlertTrigger;
  giftKey: string;
  likeCount: number;
  sound: SoundAlertSound | null;
}

export const dockNotifPreferencesNamespace = "dock-notification";
export const soundAlertRulesKey = "velmo-dock-sound-alert-rules";
export const notifMasterKey = "velmo-dock-notif.master";
export const notifVolumeKey = "velmo-dock-notif.volume";
export const nativeNotifAudioProxyOrigin = "http://127.0.0.1:18991";
/** At most this many stored rules are ever read. */
export const storedSoundAlertRuleMax = 30;

const triggers: readonly SoundAlertTrigger[] = ["follow", "share", "gift", "like"];
const text = (value: unknown) => (typeof value === "string" ? value : "");

export function createSoundAlertRule(n = 0): SoundAlertRule {
  return {
    id: `sound-alert-${Date.now().toString(36)}-${n}`,
    enabled: false,
    trigger: "follow",
    giftKey: "",
    likeCount: 1,
    sound: null,
  };
}

function sanitizeSound(value: unknown): SoundAlertSound | null {
  if (!isPlainObject(value)) return null;
  const mp3 = text(value.mp3);
  const title = text(value.title);
  if (!mp3 || !title) return null;
  return { id: text(value.id) || mp3, title, mp3, url: text(value.url) };
}

function sanitizeRule(value: Record<string, unknown>, position: number): SoundAlertRule {
  const trigger = triggers.includes(value.trigger as SoundAlertTrigger) ? (value.trigger as SoundAlertTrigger) : "follow";
  const likes = Math.round(toNumber(value.likeCount));
  return {
    id: text(value.id) || `sound-alert-${position}`,
    enabled: value.enabled === true,
    trigger,
    giftKey: trigger === "gift" ? text(value.giftKey) : "",
    likeCount: Number.isFinite(likes) ? Math.max(1, likes) : 1,
    sound: sanitizeSound(value.sound),
  };
}

export function sanitizeSoundAlertRules(value: unknown): SoundAlertRule[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(isPlainObject)
    .slice(0, storedSoundAlertRuleMax)
    .map((rule, i) => sanitizeRule(rule, i));
}

function storage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

function readLocal(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function readLocalSoundAlertRules(): SoundAlertRule[] {
  const stored = readLocal(soundAlertRulesKey);
  if (stored === null) return [];
  try {
    return sanitizeSoundAlertRules(JSON.parse(stored));
  } catch {
    return [];
  }
}

export function readLocalToggle(key: string, fallback = true): boolean {
  const stored = readLocal(key);
  if (stored === null) return fallback;
  return stored !== "false";
}

export function readLocalNumber(key: string, fallback: number): number {
  const stored = readLocal(key);
  if (stored === null || stored.trim() === "") return fallback;
  const n = Number(stored);
  return Number.isFinite(n) ? n : fallback;
}

export interface CatalogGift {
  giftId?: string | number;
  giftName?: string;
  localImageUrl?: string;
  remoteImageUrl?: string;
}

export function getCatalogAudioKey(gift: CatalogGift | null | undefined): string {
  if (!gift) return "";
  const id = gift.giftId == null ? "" : String(gift.giftId);
  return id || (gift.giftName ?? "").toLowerCase();
}

export function getGiftImage(gift: CatalogGift | null | undefined): string {
  return gift?.localImageUrl || gift?.remoteImageUrl || "";
}

type FeedLike = { eventType?: unknown; actions?: unknown };

function entryGiftKey(actions: Record<string, unknown>): string {
  const id = actions.giftId == null ? "" : String(actions.giftId).trim();
  if (id) return id.toLowerCase();
  return text(actions.giftName).trim().toLowerCase();
}

function ruleMatches(rule: SoundAlertRule, entry: FeedLike, actions: Record<string, unknown>): boolean {
  if (!rule.enabled || !rule.sound?.mp3) return false;
  switch (rule.trigger) {
    case "follow":
    case "share":
      return entry.eventType === rule.trigger;
    case "like": {
      const likes = typeof actions.likeCount === "number" ? actions.likeCount : 0;
      return entry.eventType === "like" && likes >= Math.max(1, rule.likeCount);
    }
    case "gift": {
      const key = rule.giftKey.trim().toLowerCase();
      return key !== "" && key === entryGiftKey(actions);
    }
  }
}

/** The sound of one feed entry: one matching rule's mp3 chosen at random, or "". */
export function pickSoundAlertRuleAudio(entry: FeedLike, rules: readonly SoundAlertRule[], random = Math.random): string {
  const actions = isPlainObject(entry.actions) ? entry.actions : {};
  const matching = rules.filter((rule) => ruleMatches(rule, entry, actions));
  if (matching.length === 0) return "";
  return matching[Math.min(matching.length - 1, Math.floor(random() * matching.length))].sound!.mp3;
}

type PageLocation = Pick<Location, "protocol" | "hostname" | "port">;

function proxiedAt(where: PageLocation | undefined): boolean {
  if (!where) return false;
  if (isDesktop()) return true;
  const { protocol, hostname, port } = where;
  const host = hostname.toLowerCase();
  if (protocol === shellAssetProtocol) return true;
  const loopback = host === "127.0.0.1" || host === "localhost";
  if (protocol === "http:" && loopback && port === "3010") return true;
  return protocol === "http:" && port === "18991" && (loopback || host === desktopOverlayHost);
}

/** Remote sounds go through the local server's sound proxy where the page runs in the program. */
export function getPlayableNotifSoundSrc(
  src: string,
  where: PageLocation | undefined = typeof window === "undefined" ? undefined : window.location,
): string {
  const source = src.trim();
  if (!/^https?:\/\//i.test(source)) return source;
  return proxiedAt(where) ? `${nativeNotifAudioProxyOrigin}/api/notif-sound/proxy?url=${encodeURIComponent(source)}` : source;
}
