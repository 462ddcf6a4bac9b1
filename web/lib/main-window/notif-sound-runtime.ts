// The main window's sound alert player: holds a claim on the dock audio lease
// (type "main") and plays the sound rules for new feed entries while the
// lease lets it. The first feed answer after start and after a clear only
// moves the cursor, so a reload never replays old alerts.
import { applyNotifSoundRules, loadNotifPreferences, unlockAudioPlaybackOnFirstGesture, type NotifPreferences } from "../notif-sound/notif-sound-player";
import {
  audioLeaseClaimPeriodMs,
  claimAudioLease,
  makeAudioLeaseClientId,
  releaseAudioLease,
  releaseAudioLeaseOnLeave,
} from "../notif-sound/audio-lease";

export const feedPollPeriodMs = 850;
export const preferencesRefreshMs = 2500;
const feedLimit = 200;

type FeedEntryLike = { seq?: unknown; manualHighlight?: unknown; testTarget?: unknown; eventType?: unknown; actions?: unknown };

export interface NotifSoundRuntimeOptions {
  origin: string;
  fetchImpl?: typeof fetch;
  loadPreferences?: () => Promise<NotifPreferences>;
  applyRules?: typeof applyNotifSoundRules;
  unlock?: () => () => void;
}

const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);

export function startMainNotifSoundRuntime(options: NotifSoundRuntimeOptions): () => void {
  const { origin } = options;
  const fetchImpl = options.fetchImpl ?? ((input: RequestInfo | URL, init?: RequestInit) => fetch(input, init));
  const loadPreferences = options.loadPreferences ?? loadNotifPreferences;
  const applyRules = options.applyRules ?? applyNotifSoundRules;
  const clientId = makeAudioLeaseClientId("notif-audio-");
  let canPlay = true;
  let cursor = 0;
  let primed = false;
  let clearMark = 0;
  let preferences: NotifPreferences | undefined;
  let stopped = false;

  const removeUnlock = (options.unlock ?? unlockAudioPlaybackOnFirstGesture)();

  const release = () => releaseAudioLease(origin, clientId, fetchImpl);
  const claim = () => {
    if (document.hidden) {
      canPlay = false;
      release();
      return;
    }
    void claimAudioLease(origin, clientId, "main", fetchImpl).then((answer) => {
      if (!stopped && answer !== undefined) canPlay = answer;
    });
  };
  const onVisibility = () => claim();

  const refreshPreferences = () =>
    loadPreferences().then(
      (loaded) => {
        if (!stopped) preferences = loaded;
        return loaded;
      },
      () => preferences,
    );

  // A slow answer never overlaps the next poll, which would play its entries twice.
  let polling = false;
  const poll = async () => {
    if (polling) return;
    polling = true;
    try {
      const response = await fetchImpl(`${origin}/api/tiktok/messages?since=${cursor}&limit=${feedLimit}`, { cache: "no-store" });
      const body = (await response.json()) as { messages?: unknown; latestSeq?: unknown; clearSeq?: unknown };
      if (stopped || typeof body !== "object" || body === null) return;
      const latestSeq = num(body.latestSeq);
      const clearSeq = num(body.clearSeq);
      if (clearSeq > clearMark) {
        clearMark = clearSeq;
        primed = false;
        cursor = latestSeq;
      }
      const entries = (Array.isArray(body.messages) ? (body.messages as FeedEntryLike[]) : [])
        .filter((e) => e && e.manualHighlight !== true && e.testTarget !== "chat-highlight")
        .sort((a, b) => num(a.seq) - num(b.seq));
      if (!primed) {
        cursor = Math.max(cursor, latestSeq);
        primed = true;
        return;
      }
      const prefs = preferences ?? (await refreshPreferences());
      if (stopped) return;
      applyRules(entries, prefs, canPlay);
      cursor = Math.max(cursor, latestSeq);
    } catch {
      // The next tick asks again with the same cursor.
    } finally {
      polling = false;
    }
  };

  claim();
  const leaseTimer = setInterval(claim, audioLeaseClaimPeriodMs);
  document.addEventListener("visibilitychange", onVisibility);
  void refreshPreferences();
  const preferencesTimer = setInterval(() => void refreshPreferences(), preferencesRefreshMs);
  void poll();
  const feedTimer = setInterval(() => void poll(), feedPollPeriodMs);

  return () => {
    stopped = true;
    clearInterval(leaseTimer);
    clearInterval(preferencesTimer);
    clearInterval(feedTimer);
    document.removeEventListener("visibilitychange", onVisibility);
    removeUnlock();
    releaseAudioLeaseOnLeave(origin, clientId, fetchImpl);
  };
}
