// Plays the sound alerts of new feed entries: loads the notification
// preferences (rules, master switch, volume), plays the matching sounds of a
// batch while the page holds the audio lease, and unlocks playback on the
// first gesture for browsers that block autoplay.
import { appRulePreferenceKeys, appRulesPreferencesNamespace } from "../catalog/rule-limits";
import { getDesktopPreference } from "../preferences";
import { toNumber } from "../state/values";
import {
  dockNotifPreferencesNamespace,
  getPlayableNotifSoundSrc,
  notifMasterKey,
  notifVolumeKey,
  pickSoundAlertRuleAudio,
  readLocalNumber,
  readLocalSoundAlertRules,
  readLocalToggle,
  sanitizeSoundAlertRules,
  soundAlertRulesKey,
  storedSoundAlertRuleMax,
  type SoundAlertRule,
} from "./sound-alert-rules";

export interface NotifPreferences {
  masterEnabled: boolean;
  /** 0..1 */
  volume: number;
  rules: SoundAlertRule[];
}

/** At most this many alert sounds sound at once; a gift burst must not start one element per entry. */
export const maxConcurrentNotifSounds = 4;

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

async function stored(namespace: string, key: string): Promise<unknown> {
  const value = await getDesktopPreference(namespace, key);
  return value ?? undefined;
}

function ruleLimit(value: unknown): number {
  if (value === undefined) return storedSoundAlertRuleMax;
  const n = toNumber(value);
  return Number.isFinite(n) ? Math.max(0, Math.round(n)) : storedSoundAlertRuleMax;
}

export async function loadNotifPreferences(): Promise<NotifPreferences> {
  const [rules, limit, master, volume] = await Promise.all([
    stored(dockNotifPreferencesNamespace, soundAlertRulesKey),
    stored(appRulesPreferencesNamespace, appRulePreferenceKeys.notifSoundAlertMaxRules),
    stored(dockNotifPreferencesNamespace, notifMasterKey),
    stored(dockNotifPreferencesNamespace, notifVolumeKey),
  ]);
  const ruleList = rules === undefined ? readLocalSoundAlertRules() : sanitizeSoundAlertRules(rules);
  const masterEnabled = master === undefined ? readLocalToggle(notifMasterKey, false) : Boolean(master);
  const volumeNumber = volume === undefined ? readLocalNumber(notifVolumeKey, 100) : toNumber(volume);
  return {
    masterEnabled,
    volume: Number.isFinite(volumeNumber) ? clamp01(volumeNumber / 100) : 1,
    rules: ruleList.slice(0, ruleLimit(limit)),
  };
}

// Elements that sound now; held so they are not collected while playing.
const playing = new Set<HTMLAudioElement>();

/** How many alert sounds are playing (for the page's own checks). */
export function playingNotifSoundCount(): number {
  return playing.size;
}

type FeedLike = { eventType?: unknown; actions?: unknown; manualHighlight?: unknown; testTarget?: unknown };

const isFeatured = (entry: FeedLike) => entry.manualHighlight === true || entry.testTarget === "chat-highlight";

function play(src: string, volume: number, makeAudio: () => HTMLAudioElement): void {
  const audio = makeAudio();
  audio.preload = "auto";
  audio.volume = clamp01(volume);
  audio.src = getPlayableNotifSoundSrc(src);
  const done = () => playing.delete(audio);
  audio.addEventListener("ended", done, { once: true });
  audio.addEventListener("error", done, { once: true });
  playing.add(audio);
  audio.play().catch((error) => {
    done();
    console.warn("[notif-sound] gagal memutar sound alert", error);
  });
}

/**
 * Plays the sounds of one batch of new entries. A sound address plays once
 * per batch however many entries chose it, and no more than four sounds
 * play at once; further matches are skipped, never queued.
 */
export function applyNotifSoundRules(
  entries: readonly FeedLike[],
  preferences: NotifPreferences | null | undefined,
  canPlay: boolean,
  makeAudio: () => HTMLAudioElement = () => new Audio(),
): void {
  if (!preferences || !preferences.masterEnabled || entries.length === 0) return;
  if (!canPlay || preferences.volume <= 0) return;
  const started = new Set<string>();
  for (const entry of entries) {
    if (isFeatured(entry)) continue;
    const src = pickSoundAlertRuleAudio(entry, preferences.rules);
    if (!src || started.has(src)) continue;
    if (playing.size >= maxConcurrentNotifSounds) return;
    started.add(src);
    play(src, preferences.volume, makeAudio);
  }
}

const silentWav = "data:audio/wav;base64,UklGRiQAAABXQVZFZm10IBAAAAABAAEAQB8AAEAfAAABAAgAZGF0YQAAAAA=";

/** Plays a silent sound on the first pointer or key gesture so later sounds may start on their own. */
export function unlockAudioPlaybackOnFirstGesture(): () => void {
  if (typeof window === "undefined") return () => undefined;
  let trying = false;
  const remove = () => {
    window.removeEventListener("pointerdown", attempt);
    window.removeEventListener("keydown", attempt);
  };
  function attempt() {
    if (trying) return;
    trying = true;
    const audio = new Audio(silentWav);
    audio.play().then(
      () => {
        trying = false;
        remove();
      },
      () => {
        trying = false;
      },
    );
  }
  window.addEventListener("pointerdown", attempt);
  window.addEventListener("keydown", attempt);
  return remove;
}
