// The YouTube request queue and player state as the local overlay server
// answers it ("/api/youtube/queue" and the `state` member of the other
// YouTube routes), read defensively: a missing member takes its empty value.
import { isPlainObject, type JsonObject } from "../state/values";

export type YouTubePlaybackMode = "main-app-audio" | "overlay-audio";

export interface YouTubeTrack {
  id: string;
  title: string;
  artist: string;
  thumbnail: string;
  durationSec: number;
  requestedBy: string;
  receivedAt: number;
  audioUrl: string;
}

export interface YouTubeNativeState {
  seq: number;
  current: YouTubeTrack | null;
  queue: YouTubeTrack[];
  lastError: string;
  startedAt: number;
  playbackSeq: number;
  activeClientId: string;
  playbackOwner: string;
  playbackMode: YouTubePlaybackMode;
  isPlaying: boolean;
  currentTime: number;
  duration: number;
  audioLevel: number;
  audioBands: number[];
  visualizerSeq: number;
  playerError: string;
}

export const youtubeQueuePath = "/api/youtube/queue";
export const youtubePlayerPath = "/api/youtube/player";
export const youtubeVisualsPath = "/api/youtube/player/visuals";

const text = (value: unknown) => (typeof value === "string" ? value : value == null ? "" : String(value));
const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function readTrack(value: unknown): YouTubeTrack | null {
  if (!isPlainObject(value)) return null;
  return {
    id: text(value.id),
    title: text(value.title),
    artist: text(value.artist),
    thumbnail: text(value.thumbnail),
    durationSec: num(value.durationSec),
    requestedBy: text(value.requestedBy),
    receivedAt: num(value.receivedAt),
    audioUrl: text(value.audioUrl),
  };
}

/** The state of an answer body, or undefined when the body is no JSON object. */
export function readYouTubeState(body: unknown): YouTubeNativeState | undefined {
  if (!isPlainObject(body)) return undefined;
  const b: JsonObject = body;
  return {
    seq: num(b.seq),
    current: readTrack(b.current),
    queue: (Array.isArray(b.queue) ? b.queue : []).map(readTrack).filter((t): t is YouTubeTrack => t !== null),
    lastError: text(b.lastError),
    startedAt: num(b.startedAt),
    playbackSeq: num(b.playbackSeq),
    activeClientId: text(b.activeClientId),
    playbackOwner: text(b.playbackOwner),
    playbackMode: b.playbackMode === "main-app-audio" ? "main-app-audio" : "overlay-audio",
    isPlaying: b.isPlaying === true,
    currentTime: num(b.currentTime),
    duration: num(b.duration),
    audioLevel: num(b.audioLevel),
    audioBands: (Array.isArray(b.audioBands) ? b.audioBands : []).map(num),
    visualizerSeq: num(b.visualizerSeq),
    playerError: text(b.playerError),
  };
}
