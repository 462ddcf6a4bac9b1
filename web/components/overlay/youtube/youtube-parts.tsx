"use client";

// Pieces the YouTube cards share: the artwork (empty when it does not load),
// times, progress bars and the small icons.
import { useState, type CSSProperties } from "react";
import type { YouTubeTrack } from "@/lib/youtube/youtube-state";
import { formatDuration, monotonicTime, progressOf } from "@/lib/youtube/templates";
import { usePlayback } from "./youtube-contexts";

export { ListIcon, NoteIcon as MusicIcon } from "../song-request/song-request-icons";

export function Artwork({ track, className, style, fallback }: { track: YouTubeTrack | null; className?: string; style?: CSSProperties; fallback?: React.ReactNode }) {
  const [failed, setFailed] = useState<string | undefined>(undefined);
  const src = track?.thumbnail ?? "";
  const show = src && failed !== src;
  return (
    <div className={`overflow-hidden ${className ?? ""}`} style={style}>
      {show ? <img src={src} alt="" className="h-full w-full object-cover" onError={() => setFailed(src)} draggable={false} /> : track ? null : fallback}
    </div>
  );
}

/** Elapsed and total seconds of the current track; the bar never jumps back within a track. */
export function useProgress(track: YouTubeTrack | null): { elapsed: number; total: number; percent: number } {
  const playback = usePlayback();
  const [last, setLast] = useState<{ trackId: string; time: number } | undefined>(undefined);
  const id = track?.id ?? "";
  const total = playback.duration > 0 ? playback.duration : track?.durationSec ?? 0;
  const time = monotonicTime(last, id, playback.currentTime);
  if (last?.trackId !== id || last.time !== time) setLast({ trackId: id, time });
  const { elapsed, percent } = progressOf(time, total);
  return { elapsed, total, percent };
}

export function Times({ track, className }: { track: YouTubeTrack | null; className?: string }) {
  const { elapsed, total } = useProgress(track);
  return (
    <span className={className} data-times>
      {formatDuration(elapsed)} / {formatDuration(total)}
    </span>
  );
}

export function ProgressLine({ track, colour, height = 3, knob, trackColour = "rgba(255,255,255,0.16)" }: { track: YouTubeTrack | null; colour: string; height?: number; knob?: string; trackColour?: string }) {
  const { percent } = useProgress(track);
  return (
    <div className="relative w-full rounded-full" style={{ height, background: trackColour }}>
      <div className="absolute inset-y-0 left-0 rounded-full" style={{ width: `${percent}%`, background: colour }} data-progress={percent.toFixed(1)} />
      {knob ? (
        <div className="absolute top-1/2 rounded-full" style={{ left: `${percent}%`, width: height * 3, height: height * 3, background: knob, transform: "translate(-50%, -50%)" }} />
      ) : null}
    </div>
  );
}

export function HeartIcon({ size = 22, colour = "currentColor" }: { size?: number; colour?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill={colour}>
      <path d="M12 21s-7.5-4.6-9.6-9.2C.9 8.4 3 4.5 6.8 4.5c2.2 0 3.6 1.2 5.2 3 1.6-1.8 3-3 5.2-3 3.8 0 5.9 3.9 4.4 7.3C19.5 16.4 12 21 12 21z" />
    </svg>
  );
}

export function MenuDots({ colour = "currentColor" }: { colour?: string }) {
  return (
    <svg width={18} height={18} viewBox="0 0 24 24" fill={colour}>
      <circle cx="5" cy="12" r="2" />
      <circle cx="12" cy="12" r="2" />
      <circle cx="19" cy="12" r="2" />
    </svg>
  );
}

export function WindowButtons() {
  return (
    <span className="flex gap-[5px]">
      {["#ff5f57", "#febc2e", "#28c840"].map((c) => (
        <span key={c} className="h-[9px] w-[9px] rounded-full" style={{ background: c }} />
      ))}
    </span>
  );
}
