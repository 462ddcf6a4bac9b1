"use client";

// What every YouTube card reads of the playback: the positions and the
// state's bands, and the page's own analyser when it plays the sound itself.
import { createContext, useContext } from "react";
import type { AudioLevels } from "@/lib/youtube/audio-bands";

export interface YouTubePlayback {
  seq: number;
  /** When the visual values arrived (ms, page clock); 0 when none. */
  t: number;
  currentTime: number;
  duration: number;
  isPlaying: boolean;
  playbackMode: "main-app-audio" | "overlay-audio";
  playbackOwner: string;
  activeClientId: string;
  audioLevel: number;
  audioBands: number[];
}

export interface YouTubePlaybackSource {
  /** The latest values, read by the animation loops without re-rendering. */
  current: () => YouTubePlayback;
  /** The page's own analyser levels, when it plays the sound and has one. */
  ownLevels: () => AudioLevels | undefined;
}

export const idlePlayback: YouTubePlayback = {
  seq: 0,
  t: 0,
  currentTime: 0,
  duration: 0,
  isPlaying: false,
  playbackMode: "overlay-audio",
  playbackOwner: "",
  activeClientId: "",
  audioLevel: 0,
  audioBands: [],
};

export const YouTubePlaybackContext = createContext<YouTubePlayback>(idlePlayback);
export const YouTubePlaybackSourceContext = createContext<YouTubePlaybackSource>({ current: () => idlePlayback, ownLevels: () => undefined });
/** True inside a studio preview: the stage keeps no margin. */
export const YouTubeEmbeddedStageContext = createContext(false);

export const usePlayback = () => useContext(YouTubePlaybackContext);
export const usePlaybackSource = () => useContext(YouTubePlaybackSourceContext);
