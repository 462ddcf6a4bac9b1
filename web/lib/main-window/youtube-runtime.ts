// The main window's YouTube player: while the queue is in "main-app-audio"
// mode it plays the current track through one audio element and reports its
// playback (claim, heartbeat, visuals, ended, error, release) so that the
// player overlay in OBS can show it; in any other mode it stays silent.
import { createAudioVisualiser, type AudioVisualiser } from "../youtube/audio-visualiser";
import { silentLevels } from "../youtube/audio-bands";
import { playbackValues, sendPlayerReport, type PlayerReport } from "../youtube/player-reports";
import { readYouTubeState, youtubeQueuePath, type YouTubeNativeState, type YouTubeTrack } from "../youtube/youtube-state";

export const mainYouTubeClientId = "main-youtube-player";
export const mainYouTubeOwner = "main-app";
export const queuePollPeriodMs = 900;
export const heartbeatPeriodMs = 1200;
export const visualsPeriodMs = 60;

export const missingAudioUrlText = "Track YouTube belum punya audioUrl.";
export const autoplayFailedText = "Main app gagal autoplay YouTube.";
export const elementErrorText = "Audio YouTube gagal diputar dari main app.";

export interface YouTubeRuntimeOptions {
  origin: string;
  fetchImpl?: typeof fetch;
  /** The one player element (a new Audio by default). */
  element?: HTMLAudioElement;
  makeVisualiser?: (element: HTMLAudioElement) => AudioVisualiser;
}

export function startMainYouTubeRuntime(options: YouTubeRuntimeOptions): () => void {
  const { origin } = options;
  const fetchImpl = options.fetchImpl ?? ((input: RequestInfo | URL, init?: RequestInit) => fetch(input, init));
  const audio = options.element ?? new Audio();
  audio.preload = "auto";
  audio.crossOrigin = "anonymous";
  audio.volume = 1;
  let visualiser: AudioVisualiser | undefined;
  let loadedId = "";
  let lastState: YouTubeNativeState | undefined;
  let visualsTimer: ReturnType<typeof setInterval> | undefined;
  let visualsInFlight = false;
  let unmounted = false;

  const report = (action: PlayerReport["action"], members: Partial<PlayerReport> = {}) =>
    sendPlayerReport({ action, clientId: mainYouTubeClientId, owner: mainYouTubeOwner, ...members }, { origin, fetchImpl });

  const live = () => {
    const track = lastState?.current ?? null;
    const levels = visualiser?.levels() ?? silentLevels();
    return { playbackMode: "main-app-audio" as const, ...playbackValues(audio, track?.durationSec, track !== null, levels) };
  };

  const playingCurrent = () => !audio.paused && !audio.ended && Boolean(lastState?.current) && loadedId !== "";

  const stopVisuals = () => {
    if (visualsTimer !== undefined) clearInterval(visualsTimer);
    visualsTimer = undefined;
  };

  const visualsTick = () => {
    if (unmounted || !playingCurrent()) {
      stopVisuals();
      return;
    }
    if (visualsInFlight) return;
    visualsInFlight = true;
    void report("visuals", live()).finally(() => {
      visualsInFlight = false;
    });
  };

  const unload = () => {
    loadedId = "";
    audio.pause();
    audio.removeAttribute("src");
    audio.load();
    stopVisuals();
  };

  const playTrack = async (track: YouTubeTrack) => {
    if (!track.audioUrl) {
      void report("error", { error: missingAudioUrlText });
      return;
    }
    if (track.id !== loadedId) {
      loadedId = track.id;
      audio.pause();
      audio.src = track.audioUrl;
      audio.currentTime = 0;
      audio.load();
    }
    try {
      await audio.play();
    } catch (error) {
      if (unmounted) return;
      const message = error instanceof Error && error.message ? error.message : autoplayFailedText;
      void report("error", { error: message, currentTime: Number.isFinite(audio.currentTime) ? audio.currentTime : 0, duration: track.durationSec });
      return;
    }
    if (unmounted) return;
    visualiser ??= (options.makeVisualiser ?? createAudioVisualiser)(audio);
    await visualiser.ensure();
    if (unmounted) return;
    if (visualsTimer === undefined && playingCurrent()) visualsTimer = setInterval(visualsTick, visualsPeriodMs);
    void report("claim", live());
  };

  const poll = async () => {
    let state: YouTubeNativeState | undefined;
    try {
      const response = await fetchImpl(`${origin}${youtubeQueuePath}`, { cache: "no-store" });
      state = readYouTubeState(await response.json());
    } catch {
      return;
    }
    if (!state || unmounted) return;
    lastState = state;
    if (state.playbackMode !== "main-app-audio") {
      if (loadedId !== "" || !audio.paused) unload();
      void report("release", { playbackMode: state.playbackMode });
      return;
    }
    if (!state.current) {
      if (loadedId !== "") {
        unload();
        void report("release");
      }
      return;
    }
    await playTrack(state.current);
  };

  const onEnded = () => {
    const trackId = loadedId;
    loadedId = "";
    stopVisuals();
    void report("ended", trackId ? { trackId } : {});
  };
  const onError = () => {
    // A cleared source also raises "error"; only a loaded track's failure is reported.
    if (loadedId === "" || unmounted) return;
    stopVisuals();
    void report("error", {
      error: elementErrorText,
      currentTime: Number.isFinite(audio.currentTime) ? audio.currentTime : 0,
      duration: Number.isFinite(audio.duration) ? audio.duration : 0,
    });
  };
  audio.addEventListener("ended", onEnded);
  audio.addEventListener("error", onError);

  void poll();
  const pollTimer = setInterval(() => void poll(), queuePollPeriodMs);
  const heartbeatTimer = setInterval(() => {
    if (lastState?.current) void report("heartbeat", live());
  }, heartbeatPeriodMs);

  return () => {
    unmounted = true;
    clearInterval(pollTimer);
    clearInterval(heartbeatTimer);
    stopVisuals();
    audio.removeEventListener("ended", onEnded);
    audio.removeEventListener("error", onError);
    audio.pause();
    audio.removeAttribute("src");
    audio.load();
    void report("release");
    visualiser?.close();
  };
}
