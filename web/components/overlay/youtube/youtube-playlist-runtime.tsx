"use client";

// The YouTube overlays: the player card ("player") and the waiting list
// ("playlist"). Polls the queue state (1.2 s while something plays or waits,
// 3 s when empty, 10 s hidden), the visual values every 200 ms while a track
// plays on a visible page, plays the sound itself in the overlay-audio mode,
// and draws the template at its design size on a fitted stage.
import "@/styles/youtube-overlay.css";
import { useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import { observeActivity, type PlayerActivity } from "@/lib/youtube/hold-back";
import { nextQueuePollDelay } from "@/lib/youtube/queue-poll";
import { getTemplateMeta, safeVisualizer, type TemplateMeta, type YouTubeOverlayKind, type YouTubeVisualizer } from "@/lib/youtube/templates";
import { readYouTubeState, youtubeQueuePath, youtubeVisualsPath, type YouTubeNativeState } from "@/lib/youtube/youtube-state";
import { sanitizeYouTubePlaylistFontFamily } from "@/lib/state/sanitize";
import { OverlayDocument } from "../chat/use-overlay-document";
import { AutoScaleOverlayStage } from "../shared/auto-scale-stage";
import { AudioOrbitCard } from "./audio-orbit-card";
import {
  YouTubeEmbeddedStageContext,
  YouTubePlaybackContext,
  YouTubePlaybackSourceContext,
  idlePlayback,
  type YouTubePlayback,
  type YouTubePlaybackSource,
} from "./youtube-contexts";
import { ClassicCard, CompactCard, CoralCard, MinimalCard, PlayerUiCard, PulseCard } from "./youtube-player-cards";
import { ClassicPlaylist, CompactPlaylist, CoralPlaylist, PlaylistUi, VelmoPlaylist } from "./youtube-playlist-cards";
import { useOverlayAudio } from "./use-overlay-audio";

export const emptyYouTubeState: YouTubeNativeState = {
  seq: 0,
  current: null,
  queue: [],
  lastError: "",
  startedAt: 0,
  playbackSeq: 0,
  activeClientId: "",
  playbackOwner: "",
  playbackMode: "overlay-audio",
  isPlaying: false,
  currentTime: 0,
  duration: 0,
  audioLevel: 0,
  audioBands: [],
  visualizerSeq: 0,
  playerError: "",
};

interface VisualValues {
  seq: number;
  receivedAt: number;
  level: number;
  bands: number[];
  currentTime: number;
  duration: number;
  isPlaying: boolean;
}

const hidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";

function readVisuals(body: unknown): VisualValues | undefined {
  if (typeof body !== "object" || body === null) return undefined;
  const b = body as Record<string, unknown>;
  const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);
  return {
    seq: num(b.seq),
    receivedAt: Date.now(),
    level: num(b.level),
    bands: Array.isArray(b.bands) ? b.bands.map(num) : [],
    currentTime: num(b.currentTime),
    duration: num(b.duration),
    isPlaying: b.isPlaying === true,
  };
}

/** The queue state, polled by the page's rule; each answer replaces it whole. */
function useQueueState(enabled: boolean, onState: (state: YouTubeNativeState) => void): YouTubeNativeState {
  const [state, setState] = useState<YouTubeNativeState>(emptyYouTubeState);
  useEffect(() => {
    if (!enabled) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      if (timer) clearTimeout(timer);
      let failed = false;
      let busy = false;
      try {
        const next = readYouTubeState(await (await fetch(youtubeQueuePath, { cache: "no-store" })).json());
        if (!next) throw new Error("unreadable");
        if (stopped) return;
        busy = next.current !== null || next.queue.length > 0;
        onState(next);
        setState(next);
      } catch {
        failed = true;
      }
      if (!stopped) timer = setTimeout(() => void poll(), nextQueuePollDelay({ hidden: hidden(), failed, busy }));
    };
    const onVisible = () => {
      if (!hidden()) void poll();
    };
    void poll();
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [enabled, onState]);
  return state;
}

/** The visual values, every 200 ms while a track plays on a visible page. */
function useVisuals(active: boolean): VisualValues | undefined {
  const [values, setValues] = useState<VisualValues | undefined>(undefined);
  useEffect(() => {
    if (!active) return;
    let stopped = false;
    const poll = () => {
      if (hidden()) return;
      fetch(youtubeVisualsPath, { cache: "no-store" })
        .then((r) => r.json())
        .then(
          (body) => {
            const next = readVisuals(body);
            if (!stopped && next) setValues(next);
          },
          () => undefined,
        );
    };
    poll();
    const timer = setInterval(poll, 200);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [active]);
  return active ? values : undefined;
}

function playbackFrom(state: YouTubeNativeState, visuals: VisualValues | undefined, observedAt: number): YouTubePlayback {
  const clamp01 = (v: number) => Math.min(1, Math.max(0, v));
  return {
    seq: visuals?.seq ?? state.visualizerSeq,
    t: visuals?.receivedAt ?? (state.isPlaying ? observedAt : 0),
    currentTime: visuals?.currentTime ?? state.currentTime,
    duration: visuals?.duration || state.duration || state.current?.durationSec || 0,
    isPlaying: visuals?.isPlaying ?? state.isPlaying,
    playbackMode: state.playbackMode === "main-app-audio" ? "main-app-audio" : "overlay-audio",
    playbackOwner: state.playbackOwner,
    activeClientId: state.activeClientId,
    audioLevel: clamp01(visuals?.level ?? state.audioLevel),
    audioBands: visuals?.bands ?? state.audioBands,
  };
}

function TemplateView({ meta, kind, state, visualizer, fontFamily }: { meta: TemplateMeta; kind: YouTubeOverlayKind; state: YouTubeNativeState; visualizer: YouTubeVisualizer; fontFamily: string }) {
  if (kind === "playlist" || meta.kind === "playlist") {
    const props = { queue: state.queue, rows: meta.rows || 12, fontFamily };
    switch (meta.id) {
      case "playlist-ui":
        return <PlaylistUi {...props} />;
      case "compact-playlist":
        return <CompactPlaylist {...props} />;
      case "coral-playlist":
        return <CoralPlaylist {...props} />;
      case "velmo-playlist":
        return <VelmoPlaylist {...props} />;
      default:
        return <ClassicPlaylist {...props} rows={12} />;
    }
  }
  const props = { track: state.current, visualizer, fontFamily };
  switch (meta.id) {
    case "audio-orbit":
      return <AudioOrbitCard {...props} />;
    case "minimal":
      return <MinimalCard {...props} />;
    case "pulse":
      return <PulseCard {...props} />;
    case "player-ui":
      return <PlayerUiCard {...props} />;
    case "compact":
      return <CompactCard {...props} />;
    case "coral":
      return <CoralCard {...props} />;
    default:
      return <ClassicCard {...props} />;
  }
}

export function YouTubePlaylistRuntime({
  kind,
  template,
  visualizer,
  fontFamily,
  previewState,
}: {
  kind: YouTubeOverlayKind;
  template?: string;
  visualizer?: string;
  fontFamily?: string;
  previewState?: YouTubeNativeState;
}) {
  const preview = previewState !== undefined;
  const embedded = useContext(YouTubeEmbeddedStageContext);
  const meta = getTemplateMeta(template, kind);
  const style = safeVisualizer(visualizer);
  const font = sanitizeYouTubePlaylistFontFamily(fontFamily);

  const stateRef = useRef<YouTubeNativeState | undefined>(undefined);
  const activityRef = useRef<PlayerActivity | undefined>(undefined);
  const [observedAt, setObservedAt] = useState(0);
  const observe = useCallback((state: YouTubeNativeState) => {
    stateRef.current = state;
    activityRef.current = observeActivity(activityRef.current, state, Date.now());
  }, []);
  const onPolled = useCallback(
    (state: YouTubeNativeState) => {
      observe(state);
      setObservedAt(Date.now());
    },
    [observe],
  );
  const polled = useQueueState(!preview, onPolled);
  const state = previewState ?? polled;

  const ownSound = !preview && kind === "player" && state.playbackMode !== "main-app-audio" && state.current !== null;
  const audio = useOverlayAudio(state.current, ownSound, `${state.current?.id ?? ""}|${style}|${state.playbackSeq}`, stateRef, activityRef, observe);

  const visuals = useVisuals(!preview && state.current !== null && state.isPlaying);
  const playback = useMemo(() => playbackFrom(state, visuals, observedAt), [state, visuals, observedAt]);
  const playbackRef = useRef<YouTubePlayback>(idlePlayback);
  useEffect(() => {
    playbackRef.current = playback;
  });
  // The preview's values never age: its fixed band shape is always fresh, so
  // the visualiser draws it instead of falling back to silence.
  const source = useMemo<YouTubePlaybackSource>(
    () => ({
      current: () => (preview ? { ...playbackRef.current, t: Date.now() } : playbackRef.current),
      ownLevels: audio.ownLevels,
    }),
    [audio.ownLevels, preview],
  );

  return (
    <YouTubePlaybackSourceContext.Provider value={source}>
      <YouTubePlaybackContext.Provider value={playback}>
        {preview ? null : <OverlayDocument />}
        <AutoScaleOverlayStage width={meta.width} height={meta.height} margin={embedded ? 0 : 32}>
          <div className="youtubePlayerSafeArea" data-youtube-template={meta.id} data-youtube-kind={kind} style={{ width: meta.width, height: meta.height }}>
            <TemplateView meta={meta} kind={kind} state={state} visualizer={style} fontFamily={font} />
          </div>
        </AutoScaleOverlayStage>
      </YouTubePlaybackContext.Provider>
    </YouTubePlaybackSourceContext.Provider>
  );
}
