// The player reports every YouTube player page sends to the local overlay
// server (POST "/api/youtube/player"): claim, heartbeat, visuals, ended,
// error and release. Shared by the main window's player and the overlay
// player pages; each says who it is (client id and owner) and what it plays.
import { readYouTubeState, youtubePlayerPath, type YouTubeNativeState, type YouTubePlaybackMode } from "./youtube-state";

export type YouTubePlayerAction = "claim" | "heartbeat" | "visuals" | "ended" | "error" | "release";

/** What a player knows of its own playback at the moment of a report. */
export interface PlaybackValues {
  currentTime: number;
  duration: number;
  paused: boolean;
  isPlaying: boolean;
  audioLevel: number;
  audioBands: number[];
}

export interface PlayerReport extends Partial<PlaybackValues> {
  action: YouTubePlayerAction;
  clientId: string;
  owner: string;
  playbackMode?: YouTubePlaybackMode;
  error?: string;
  /** With "ended": the track that ended, so a late report never ends the next one. */
  trackId?: string;
}

export interface PlayerReportAnswer {
  ok: boolean;
  state?: YouTubeNativeState;
  /** Why the server took nothing over ("overlay-audio-active", "overlay-owner-active"). */
  skipped?: string;
}

export interface ReportOptions {
  /** The server's origin; empty for the page's own origin. */
  origin?: string;
  /** Lets a report outlive the page (leaving, hiding). */
  keepalive?: boolean;
  fetchImpl?: typeof fetch;
}

/** The playback members of an audio element and its current track (duration falls back to the track's). */
export function playbackValues(
  element: Pick<HTMLMediaElement, "currentTime" | "duration" | "paused">,
  trackDurationSec: number | undefined,
  hasTrack: boolean,
  levels: { level: number; bands: number[] },
): PlaybackValues {
  const position = Number.isFinite(element.currentTime) ? element.currentTime : 0;
  const duration = Number.isFinite(element.duration) ? element.duration : trackDurationSec || 0;
  return {
    currentTime: position,
    duration,
    paused: element.paused,
    isPlaying: !element.paused && hasTrack,
    audioLevel: levels.level,
    audioBands: levels.bands,
  };
}

/**
 * Sends one report; gives the server's answer, or undefined when the request
 * failed or the answer could not be read (callers treat that as silence).
 */
export async function sendPlayerReport(report: PlayerReport, options: ReportOptions = {}): Promise<PlayerReportAnswer | undefined> {
  const send = options.fetchImpl ?? fetch;
  try {
    const response = await send(`${options.origin ?? ""}${youtubePlayerPath}`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(report),
      cache: "no-store",
      keepalive: options.keepalive,
    });
    const body = (await response.json()) as Record<string, unknown>;
    return {
      ok: body?.ok === true,
      state: readYouTubeState(body?.state),
      skipped: typeof body?.skipped === "string" ? body.skipped : undefined,
    };
  } catch {
    return undefined;
  }
}
