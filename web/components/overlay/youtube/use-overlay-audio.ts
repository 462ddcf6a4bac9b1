"use client";

// The player page's own sound in the overlay-audio mode: one hidden audio
// element per track (rebuilt on a new track, visualiser or playback number),
// claims and heartbeats to the local server, and the hold-back rule: while
// another overlay page holds the sound with fresh reports this page stays
// silent, and it claims only when the active client is empty or gone quiet.
import { useCallback, useEffect, useRef, useState, type MutableRefObject } from "react";
import type { AudioLevels } from "@/lib/youtube/audio-bands";
import { createAudioVisualiser, type AudioVisualiser } from "@/lib/youtube/audio-visualiser";
import { mustHoldBack, type PlayerActivity } from "@/lib/youtube/hold-back";
import { playbackValues, sendPlayerReport, type PlayerReport, type PlayerReportAnswer } from "@/lib/youtube/player-reports";
import { readYouTubeState, youtubeQueuePath, type YouTubeNativeState, type YouTubeTrack } from "@/lib/youtube/youtube-state";

/** How long a claim waits for a claim of another page made at the same moment to show. */
const claimSettleMs = 1500;

function newClientId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  return `youtube-overlay-audio-${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

export interface OverlayAudio {
  clientId: string;
  /** The playing element's analyser levels, when there are any. */
  ownLevels: () => AudioLevels | undefined;
}

/**
 * Plays `track` while `enabled`. `stateRef` holds the latest queue state and
 * `observe` must be called with every state the page learns of.
 */
export function useOverlayAudio(
  track: YouTubeTrack | null,
  enabled: boolean,
  buildKey: string,
  stateRef: MutableRefObject<YouTubeNativeState | undefined>,
  activityRef: MutableRefObject<PlayerActivity | undefined>,
  observe: (state: YouTubeNativeState) => void,
): OverlayAudio {
  const [clientId] = useState(newClientId);
  const visualiser = useRef<AudioVisualiser | undefined>(undefined);
  const trackRef = useRef(track);
  useEffect(() => {
    trackRef.current = track;
  });

  useEffect(() => {
    const current = trackRef.current;
    if (!enabled || !current?.audioUrl) return;
    const audio = document.createElement("audio");
    audio.autoplay = true;
    audio.muted = false;
    audio.volume = 1;
    audio.crossOrigin = "anonymous";
    audio.preload = "auto";
    audio.hidden = true;
    audio.dataset.youtubeClient = clientId;
    // The source is set once this page has won the claim: with autoplay on,
    // an element given its source at once would start sounding while a page
    // that claimed at the same moment does too.
    document.body.appendChild(audio);
    const meter = createAudioVisualiser(audio);
    visualiser.current = meter;

    let disposed = false;
    let claimed = false;
    let starting = false;
    let heartbeatBusy = false;
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const later = (ms: number, run: () => void) => {
      const t = setTimeout(() => {
        timers.delete(t);
        if (!disposed) run();
      }, ms);
      timers.add(t);
    };
    const held = () => {
      const state = stateRef.current;
      return state !== undefined && mustHoldBack(state, clientId, activityRef.current, Date.now());
    };
    const report = (action: PlayerReport["action"], extra: Partial<PlayerReport> = {}, keepalive = false): Promise<PlayerReportAnswer | undefined> => {
      const body: PlayerReport & { playbackOwner: string } = {
        action,
        owner: "overlay",
        playbackOwner: "overlay",
        playbackMode: "overlay-audio",
        clientId,
        ...playbackValues(audio, current.durationSec, true, meter.levels()),
        ...extra,
      };
      return sendPlayerReport(body, { keepalive }).then((answer) => {
        if (answer?.state && !disposed) observe(answer.state);
        return answer;
      });
    };
    const freshState = async () => {
      try {
        const state = readYouTubeState(await (await fetch(youtubeQueuePath, { cache: "no-store" })).json());
        if (state && !disposed) observe(state);
      } catch {
        // Silence: the last state stands.
      }
    };
    const holdBack = () => {
      if (!audio.paused) audio.pause();
    };

    const start = async () => {
      if (disposed || starting) return;
      if (held()) return holdBack();
      starting = true;
      try {
        if (!claimed) {
          // Look again just before claiming, claim while still silent, and
          // give a page that claimed at the same moment the chance to show.
          await freshState();
          if (held() || disposed) return holdBack();
          await report("claim", { paused: true, isPlaying: false, currentTime: 0 });
          // A page busy loading can send its claim well after it looked. The
          // claim counts (heartbeats, sound) only once it is still this
          // page's after that.
          await new Promise((resolve) => setTimeout(resolve, claimSettleMs));
          await freshState();
          if (stateRef.current?.activeClientId !== clientId) return holdBack();
          claimed = true;
        }
        if (disposed) return;
        if (!audio.getAttribute("src")) audio.src = current.audioUrl;
        try {
          await audio.play();
        } catch {
          later(800, () => void start());
          return;
        }
        await meter.ensure();
        void report("claim");
        later(180, () => {
          if (audio.paused && !held()) void start();
        });
      } finally {
        starting = false;
      }
    };
    const restartable = () => audio.paused && !audio.ended && !held();

    const heartbeat = setInterval(() => {
      if (heartbeatBusy || !claimed || held()) return;
      heartbeatBusy = true;
      void report("heartbeat")
        .then((answer) => {
          // Another page holds the sound: stop at once.
          if (answer?.skipped === "overlay-owner-active") {
            claimed = false;
            holdBack();
          }
        })
        .finally(() => {
          heartbeatBusy = false;
        });
    }, 350);
    const keepAlive = setInterval(() => {
      if (held()) holdBack();
      else if (restartable()) void start();
    }, 1000);

    const onPause = () => later(650, () => restartable() && void start());
    const onCanPlay = () => void start();
    const onPlaying = () => {
      audio.muted = false;
      if (held() || !claimed) return holdBack();
      void report("claim");
    };
    const onEnded = () => void report("ended", { trackId: current.id });
    const onError = () => void report("error", { error: "Overlay YouTube audio gagal diputar." });
    const onLeave = () => void report("release", {}, true);
    audio.addEventListener("pause", onPause);
    audio.addEventListener("canplay", onCanPlay);
    audio.addEventListener("playing", onPlaying);
    audio.addEventListener("ended", onEnded);
    audio.addEventListener("error", onError);
    window.addEventListener("pagehide", onLeave);
    window.addEventListener("beforeunload", onLeave);
    void start();

    return () => {
      disposed = true;
      clearInterval(heartbeat);
      clearInterval(keepAlive);
      for (const t of timers) clearTimeout(t);
      audio.removeEventListener("pause", onPause);
      audio.removeEventListener("canplay", onCanPlay);
      audio.removeEventListener("playing", onPlaying);
      audio.removeEventListener("ended", onEnded);
      audio.removeEventListener("error", onError);
      window.removeEventListener("pagehide", onLeave);
      window.removeEventListener("beforeunload", onLeave);
      audio.pause();
      audio.removeAttribute("src");
      audio.load();
      audio.remove();
      meter.close();
      if (visualiser.current === meter) visualiser.current = undefined;
    };
  }, [enabled, buildKey, clientId, stateRef, activityRef, observe]);

  const ownLevels = useCallback(() => {
    const levels = visualiser.current?.levels();
    return levels && levels.bands.some((b) => b > 0) ? levels : undefined;
  }, []);
  return { clientId, ownLevels };
}

