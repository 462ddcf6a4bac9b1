"use client";

// The player templates: the current track with times, progress and the
// visualiser, each at its own design size (the stage scales it).
import type { CSSProperties } from "react";
import type { YouTubeTrack } from "@/lib/youtube/youtube-state";
import { getSimpleTrackText, getTrackTitleArtist, playerSubtitle, type YouTubeVisualizer } from "@/lib/youtube/templates";
import { ScrollingText } from "../shared/scrolling-text";
import { usePlayback } from "./youtube-contexts";
import { Artwork, HeartIcon, MenuDots, MusicIcon, ProgressLine, Times, WindowButtons } from "./youtube-parts";
import { YouTubeVisualizerView } from "./youtube-visualizer";

export interface PlayerCardProps {
  track: YouTubeTrack | null;
  visualizer: YouTubeVisualizer;
  fontFamily: string;
}

const font = (fontFamily: string): CSSProperties => ({ fontFamily });

export function ClassicCard({ track, visualizer, fontFamily }: PlayerCardProps) {
  return (
    <div className="relative flex h-[250px] w-[560px] flex-col gap-3 rounded-[26px] bg-[#fff4df] p-4 text-black shadow-xl" style={font(fontFamily)}>
      <span className="absolute -right-2 -top-2 flex h-10 w-10 items-center justify-center rounded-full bg-[#ff5a7a] text-white shadow">
        <HeartIcon size={20} />
      </span>
      <div className="flex min-h-0 flex-1 gap-4">
        <Artwork track={track} className="h-[136px] w-[136px] shrink-0 rounded-[18px] bg-black/10" fallback={<div className="flex h-full items-center justify-center text-black/40"><MusicIcon size={54} /></div>} />
        <div className="flex min-w-0 flex-1 flex-col justify-between">
          <div className="youtubeVisualizerViewport h-[78px] border-b-2 border-black pb-1">
            <div className="youtubeVisualizerInner">
              <YouTubeVisualizerView style={visualizer} light />
            </div>
          </div>
          <ScrollingText text={track ? getTrackTitleArtist(track) : "Belum ada lagu diputar"} className="text-[25px] font-extrabold leading-[1.25]" />
        </div>
      </div>
      <div className="flex items-center gap-3 rounded-full bg-[#ffe8c2] px-4 py-2">
        <div className="flex-1">
          <ProgressLine track={track} colour="#ff9f18" height={6} knob="#ff9f18" trackColour="rgba(0,0,0,0.12)" />
        </div>
        <Times track={track} className="shrink-0 text-[15px] font-bold tabular-nums" />
      </div>
    </div>
  );
}

function DancingBars({ playing }: { playing: boolean }) {
  return (
    <span className="flex h-4 items-end gap-[3px]">
      {[0, 1, 2].map((i) => (
        <span
          key={i}
          className="w-[4px] rounded-full bg-[#FFD21A]"
          style={{ height: "100%", transformOrigin: "bottom", animation: playing ? `velmo-yt-eq 0.9s ${i * 0.18}s ease-in-out infinite alternate` : undefined, transform: playing ? undefined : "scaleY(0.35)" }}
        />
      ))}
    </span>
  );
}

function NowPlaying({ track, extra }: { track: YouTubeTrack | null; extra?: React.ReactNode }) {
  return (
    <span className="flex items-center gap-2 text-[13px] font-extrabold uppercase tracking-[0.14em] text-[#FFD21A]">
      {extra}
      {track ? "Now Playing" : "YouTube Playlist"}
    </span>
  );
}

export function MinimalCard({ track, fontFamily }: PlayerCardProps) {
  const { isPlaying } = usePlayback();
  return (
    <div className="flex h-[176px] w-[620px] items-center gap-5 rounded-[24px] bg-[#0b0b0f] p-5 text-white shadow-xl" style={font(fontFamily)}>
      <Artwork track={track} className="flex h-[136px] w-[136px] shrink-0 items-center justify-center rounded-[18px] bg-white/10" fallback={<div className="flex h-full w-full items-center justify-center text-white/60"><MusicIcon size={56} /></div>} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <NowPlaying track={track} extra={<DancingBars playing={isPlaying} />} />
        <ScrollingText text={track?.title || "Belum ada lagu diputar"} className="text-[26px] font-black" />
        <ScrollingText text={playerSubtitle(track)} className="text-[15px] font-semibold text-white/60" />
        <ProgressLine track={track} colour="#FFD21A" height={3} />
        <Times track={track} className="text-[13px] font-bold tabular-nums text-white/60" />
      </div>
    </div>
  );
}

export function PulseCard({ track, visualizer, fontFamily }: PlayerCardProps) {
  const { isPlaying } = usePlayback();
  return (
    <div className="flex h-[360px] w-[680px] flex-col gap-4 rounded-[28px] bg-[#0b0b0f] p-6 text-white shadow-xl" style={font(fontFamily)}>
      <div className="flex items-center gap-4">
        <div className="relative shrink-0">
          <Artwork track={track} className="h-[72px] w-[72px] rounded-[16px] bg-white/10" fallback={<div className="flex h-full items-center justify-center text-white/60"><MusicIcon size={34} /></div>} />
          <span className="absolute -bottom-1 -right-1 h-4 w-4 rounded-full border-2 border-[#0b0b0f]" style={{ background: isPlaying ? "#22c55e" : "#6b7280" }} />
        </div>
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <NowPlaying track={track} />
          <ScrollingText text={track?.title || "Belum ada lagu diputar"} className="text-[24px] font-black" />
          <ScrollingText text={playerSubtitle(track)} className="text-[14px] font-semibold text-white/60" />
        </div>
        <Times track={track} className="shrink-0 self-start text-[14px] font-bold tabular-nums text-white/60" />
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-2 rounded-[20px] bg-white/[0.04] p-4">
        <div className="youtubeVisualizerViewport min-h-0 flex-1">
          <div className="youtubeVisualizerInner">
            <YouTubeVisualizerView style={visualizer} idleBars={isPlaying ? undefined : 28} />
          </div>
        </div>
        <ProgressLine track={track} colour="#FFD21A" height={4} />
      </div>
    </div>
  );
}

export function PlayerUiCard({ track, visualizer, fontFamily }: PlayerCardProps) {
  return (
    <div className="flex h-[190px] w-[540px] flex-col gap-2" style={font(fontFamily)}>
      <div className="relative flex h-[138px] items-center rounded-full pl-[150px] pr-8" style={{ background: "linear-gradient(90deg, #ce3d55, #a220a5, #5500dd)" }}>
        <Artwork
          track={track}
          className="absolute left-0 top-0 h-[138px] w-[138px] rounded-full border-4 border-white/80 bg-black/30"
          style={{ animation: "velmo-yt-spin 12s linear infinite" }}
          fallback={<div className="flex h-full items-center justify-center text-white/70"><MusicIcon size={50} /></div>}
        />
        <div className="youtubeVisualizerViewport h-[84px] w-full">
          <div className="youtubeVisualizerInner">
            <YouTubeVisualizerView style={visualizer} dense />
          </div>
        </div>
      </div>
      <ScrollingText text={getSimpleTrackText(track, "Belum ada lagu diputar")} className="px-4 text-[22px] font-extrabold text-black" />
    </div>
  );
}

export function CompactCard({ track, visualizer, fontFamily }: PlayerCardProps) {
  return (
    <div className="relative h-[180px] w-[320px] pt-[38px]" style={font(fontFamily)}>
      <div className="flex h-full flex-col justify-end gap-2 rounded-[22px] px-5 pb-4 pt-[46px] text-white" style={{ background: "linear-gradient(135deg, #030311, #17105c, #4943ff)" }}>
        <div className="youtubeVisualizerViewport h-[40px]">
          <div className="youtubeVisualizerInner">
            <YouTubeVisualizerView style={visualizer} dense />
          </div>
        </div>
        <ScrollingText text={getSimpleTrackText(track, "Belum ada lagu diputar")} className="text-[20px] font-extrabold" />
      </div>
      <Artwork
        track={track}
        className="absolute left-1/2 top-0 h-[76px] w-[76px] -translate-x-1/2 rounded-full border-4 border-[#17105c] bg-[#030311]"
        fallback={<div className="flex h-full items-center justify-center text-white/70"><MusicIcon size={30} /></div>}
      />
    </div>
  );
}

export function CoralCard({ track, visualizer, fontFamily }: PlayerCardProps) {
  return (
    <div className="flex h-[164px] w-[278px] gap-3 rounded-[20px] bg-[#ff684b] p-[14px] text-white shadow-xl" style={font(fontFamily)}>
      <Artwork track={track} className="h-[128px] w-[128px] shrink-0 rounded-[14px] bg-black/15" fallback={<div className="flex h-full items-center justify-center text-white/70"><MusicIcon size={44} /></div>} />
      <div className="flex min-w-0 flex-1 flex-col justify-between">
        <WindowButtons />
        <div className="youtubeVisualizerViewport h-[44px]">
          <div className="youtubeVisualizerInner">
            <YouTubeVisualizerView style={visualizer} dense />
          </div>
        </div>
        <ProgressLine track={track} colour="#fff" height={3} knob="#fff" trackColour="rgba(255,255,255,0.35)" />
        <Times track={track} className="text-[10px] font-bold tabular-nums" />
        <span className="flex items-center justify-between">
          <HeartIcon size={16} />
          <MenuDots />
        </span>
      </div>
    </div>
  );
}
