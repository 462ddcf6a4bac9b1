"use client";

// The playlist templates: the waiting tracks only, as many as each holds,
// and how many more wait.
import { motion } from "motion/react";
import type { CSSProperties } from "react";
import type { YouTubeTrack } from "@/lib/youtube/youtube-state";
import { getTrackTitleArtist, requesterInitials } from "@/lib/youtube/templates";
import { ScrollingText } from "../shared/scrolling-text";
import { Artwork, ListIcon, MusicIcon } from "./youtube-parts";

export interface PlaylistCardProps {
  queue: YouTubeTrack[];
  rows: number;
  fontFamily: string;
}

const font = (fontFamily: string): CSSProperties => ({ fontFamily });

export function ClassicPlaylist({ queue, rows, fontFamily }: PlaylistCardProps) {
  const shown = queue.slice(0, rows);
  const tape = (style: CSSProperties) => (
    <img src="/youtube/sealtape.png" alt="" className="absolute w-[120px] opacity-90" style={style} draggable={false} />
  );
  return (
    <div className="relative h-[700px] w-[500px] rounded-[10px] bg-[#fff4df] px-8 py-9 text-black shadow-xl" style={font(fontFamily)}>
      {tape({ left: -34, top: -10, transform: "rotate(-38deg)" })}
      {tape({ right: -34, top: -10, transform: "rotate(38deg)" })}
      {tape({ left: -34, bottom: -10, transform: "rotate(38deg)" })}
      {tape({ right: -34, bottom: -10, transform: "rotate(-38deg)" })}
      <div className="mb-4 text-[40px] font-black text-[#ff8a00]">Playlist</div>
      <div className="flex flex-col gap-[6px]">
        {shown.map((track) => (
          <div key={track.id} className="playlistItem text-[24px] font-bold leading-[1.5]" data-playlist-row={track.id}>
            <span className="bullet h-[10px] w-[10px] rounded-full bg-[#ff8a00]" />
            <ScrollingText text={getTrackTitleArtist(track)} />
          </div>
        ))}
      </div>
      {queue.length > shown.length ? (
        <div className="mt-3 text-[20px] font-bold text-black/60" data-playlist-more>
          dan {queue.length - shown.length} lagu lainnya
        </div>
      ) : null}
    </div>
  );
}

function ThumbRows({ queue, rows, thumb, text, highlightFirst }: { queue: YouTubeTrack[]; rows: number; thumb: number; text: string; highlightFirst?: boolean }) {
  return (
    <div className="flex flex-col gap-2">
      {queue.slice(0, rows).map((track, index) => (
        <div
          key={track.id}
          className="flex items-center gap-2 rounded-[10px] px-2 py-1"
          style={highlightFirst && index === 0 ? { outline: "2px solid #9e38ff", background: "rgba(255,255,255,0.12)" } : undefined}
          data-playlist-row={track.id}
        >
          <Artwork track={track} className="shrink-0 rounded-[6px] bg-black/25" style={{ width: thumb, height: thumb }} />
          <ScrollingText text={getTrackTitleArtist(track)} className={text} />
        </div>
      ))}
    </div>
  );
}

export function PlaylistUi({ queue, rows, fontFamily }: PlaylistCardProps) {
  return (
    <div className="h-[468px] w-[358px] rounded-[26px] p-5 text-white shadow-xl" style={{ ...font(fontFamily), background: "linear-gradient(160deg, #e53355, #9d2bd6 60%, #5b1bd0)" }}>
      <div className="mb-4 text-[28px] font-black">Playlist</div>
      <ThumbRows queue={queue} rows={rows} thumb={34} text="text-[16px] font-bold" highlightFirst />
    </div>
  );
}

export function CompactPlaylist({ queue, rows, fontFamily }: PlaylistCardProps) {
  return (
    <div className="h-[314px] w-[240px] rounded-[18px] p-4 text-white shadow-xl" style={{ ...font(fontFamily), background: "linear-gradient(160deg, #030311, #17105c, #4943ff)" }}>
      <div className="mb-3 text-[15px] font-extrabold uppercase tracking-[0.12em]">Playlist</div>
      <ThumbRows queue={queue} rows={rows} thumb={25} text="text-[13px] font-bold" />
    </div>
  );
}

export function CoralPlaylist({ queue, rows, fontFamily }: PlaylistCardProps) {
  return (
    <div className="h-[328px] w-[256px] rounded-[18px] bg-[#ff684b] p-4 text-white shadow-xl" style={font(fontFamily)}>
      <div className="mb-3 border-b-2 border-dashed border-white/70 pb-2 text-[20px] font-black">Playlist</div>
      <div className="flex flex-col gap-[6px]">
        {queue.slice(0, rows).map((track) => (
          <div key={track.id} className="playlistItem text-[14px] font-bold" data-playlist-row={track.id}>
            <span className="bullet h-[7px] w-[7px] rounded-full bg-white" />
            <ScrollingText text={getTrackTitleArtist(track)} />
          </div>
        ))}
      </div>
    </div>
  );
}

export function VelmoPlaylist({ queue, rows, fontFamily }: PlaylistCardProps) {
  const shown = queue.slice(0, rows);
  return (
    <div className="flex h-[620px] w-[560px] flex-col gap-3 overflow-hidden rounded-[26px] border border-white/10 bg-[#0c0a12]/95 px-5 py-4 text-white shadow-2xl" style={font(fontFamily)}>
      <div className="flex items-center gap-3">
        <span className="text-[#FFD21A]">
          <ListIcon size={28} />
        </span>
        <div className="min-w-0 flex-1">
          <div className="text-[12px] font-extrabold uppercase tracking-[0.18em] text-white/60">YouTube Queue</div>
          <div className="text-[24px] font-black">Velmo Playlist</div>
        </div>
        <span className="rounded-full bg-white/10 px-3 py-1 text-[14px] font-extrabold" data-playlist-chip>
          {queue.length} antrean
        </span>
      </div>
      {shown.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 text-center" data-playlist-empty>
          <span className="text-white/40">
            <MusicIcon size={56} />
          </span>
          <span className="text-[22px] font-black">Belum ada playlist</span>
          <span className="text-[15px] font-semibold text-white/55">Request YouTube akan tampil di sini.</span>
        </div>
      ) : (
        <div className="flex flex-col gap-[6px]">
          {shown.map((track, index) => {
            const requester = track.requestedBy.replace(/^@/, "").trim();
            return (
              <motion.div
                key={track.id}
                initial={{ opacity: 0, x: 60 }}
                animate={{ opacity: 1, x: 0 }}
                transition={{ duration: 0.42, delay: index * 0.055 }}
                className="flex items-center gap-3 rounded-[16px] bg-white/[0.06] p-[6px]"
                data-playlist-row={track.id}
              >
                <div className="relative shrink-0">
                  <Artwork track={track} className="h-[61px] w-[108px] rounded-[10px] bg-black/40" />
                  <span className="absolute -left-1 -top-1 rounded-[7px] bg-[#FFD21A] px-[6px] text-[12px] font-black text-black">{String(index + 1).padStart(2, "0")}</span>
                </div>
                <div className="flex min-w-0 flex-1 flex-col">
                  <ScrollingText text={track.title || "YouTube"} className="text-[17px] font-extrabold" />
                  <span className="truncate text-[13px] font-semibold text-white/60">{track.artist || "YouTube"}</span>
                  <span className="flex items-center gap-2 text-[12px] font-semibold text-white/60">
                    <span className="flex h-5 w-5 items-center justify-center rounded-full bg-[#FFD21A]/20 text-[10px] font-black text-[#FFD21A]">{requesterInitials(requester)}</span>
                    Request dari {requester || "Penonton"}
                  </span>
                </div>
              </motion.div>
            );
          })}
        </div>
      )}
      {queue.length > shown.length ? (
        <div className="text-center text-[15px] font-bold text-white/65" data-playlist-more>
          +{queue.length - shown.length} playlist lainnya
        </div>
      ) : null}
    </div>
  );
}
