"use client";

// The dock's YouTube tab: the track playing now with Skip and Stop, the
// queue (first 15 rows), and the footer with the test comment and "Clear
// Playlist".
import { Music, SkipForward, Square, Trash2 } from "lucide-react";
import { useState } from "react";
import { shownQueueRows, trackDuration, trackRequesterLine } from "@/lib/dock/dock-queues";
import type { YouTubeTrack } from "@/lib/youtube/youtube-state";
import { cn } from "@/lib/utils";
import { dockAccent, type DockPalette } from "./dock-theme";
import type { YouTubeQueueControls } from "./use-dock-queues";

/** The comment the test field starts with, and its placeholder. */
export const sampleYouTubeComment = "play Bengawan Solo Gesang";
const placeholderComment = "play Rayuan Pulau Kelapa Ismail Marzuki";

// A thumbnail that cannot load shows the music sign instead.
function Thumb({ track, size }: { track: YouTubeTrack; size: number }) {
  const [failed, setFailed] = useState("");
  return track.thumbnail && failed !== track.thumbnail ? (
    <img
      src={track.thumbnail}
      alt=""
      onError={() => setFailed(track.thumbnail)}
      className="shrink-0 rounded-[10px] object-cover"
      style={{ width: size, height: size }}
    />
  ) : (
    <span className="flex shrink-0 items-center justify-center rounded-[10px] bg-[#FFD21A] text-black" style={{ width: size, height: size }}>
      <Music className="size-1/3" />
    </span>
  );
}

export function DockYouTubeBody({ queue, palette }: { queue: YouTubeQueueControls; palette: DockPalette }) {
  const current = queue.state?.current ?? null;
  const tracks = queue.state?.queue ?? [];
  const small = cn("inline-flex h-8 items-center gap-1.5 rounded-[10px] px-3 text-[12px] font-extrabold disabled:opacity-50 [&_svg]:size-3.5", palette.tool);
  return (
    <div className="flex flex-col gap-3 p-3">
      <section className={cn("rounded-[16px] p-4", palette.card)}>
        <div className="mb-3 flex items-start gap-2">
          <div className="min-w-0 flex-1">
            <h2 className="text-[15px] font-black">Now Playing</h2>
            <p className={cn("text-[12px] font-semibold", palette.muted)}>Lagu yang sedang aktif di overlay YouTube Playlist.</p>
          </div>
          <button type="button" className={small} disabled={queue.busy || !current} onClick={queue.skip}>
            <SkipForward />
            Skip
          </button>
          <button type="button" className={small} disabled={queue.busy || (!current && tracks.length === 0)} onClick={queue.stop}>
            <Square />
            Stop
          </button>
        </div>
        {current ? (
          <div className="flex gap-3" data-dock-now="">
            <div className="relative">
              <Thumb track={current} size={92} />
              <span className="absolute right-1 bottom-1 rounded-md bg-[#000000b3] px-1.5 text-[11px] font-bold text-white">
                {trackDuration(current.durationSec)}
              </span>
            </div>
            <div className="min-w-0 flex-1">
              <p className="line-clamp-2 text-[14px] font-extrabold">{current.title}</p>
              <p className={cn("truncate text-[12px] font-semibold", palette.muted)}>{current.artist}</p>
              <p className={cn("truncate text-[12px] font-semibold", palette.name)}>{trackRequesterLine(current)}</p>
            </div>
          </div>
        ) : (
          <div className="py-4 text-center">
            <p className="text-[14px] font-extrabold">Belum ada lagu diputar.</p>
            <p className={cn("text-[12px] font-semibold", palette.muted)}>Kirim test comment di bawah untuk menambah request.</p>
          </div>
        )}
      </section>
      <section className={cn("rounded-[16px] p-4", palette.card)}>
        <h2 className="text-[15px] font-black">Playlist</h2>
        <p className={cn("mb-3 text-[12px] font-semibold", palette.muted)}>
          {tracks.length > 0 ? `${tracks.length} lagu dalam antrian.` : "Antrian masih kosong."}
        </p>
        {tracks.length === 0 ? (
          <div className="py-4 text-center">
            <p className="text-[14px] font-extrabold">Playlist kosong.</p>
            <p className={cn("text-[12px] font-semibold", palette.muted)}>Request berikutnya akan tampil di sini.</p>
          </div>
        ) : (
          <ol className="flex flex-col gap-2" data-dock-queue="">
            {tracks.slice(0, shownQueueRows).map((track, i) => (
              <li key={`${track.id}-${i}`} className="flex items-center gap-3">
                <span className={cn("w-5 shrink-0 text-right text-[12px] font-black", palette.muted)}>{i + 1}</span>
                <Thumb track={track} size={40} />
                <div className="min-w-0 flex-1">
                  <p className="truncate text-[13px] font-extrabold">{track.title}</p>
                  <p className={cn("truncate text-[11px] font-semibold", palette.muted)}>
                    {track.artist} - {trackRequesterLine(track)}
                  </p>
                </div>
                <span className={cn("shrink-0 text-[11px] font-bold", palette.muted)}>{trackDuration(track.durationSec)}</span>
              </li>
            ))}
            {tracks.length > shownQueueRows ? (
              <li className={cn("text-center text-[12px] font-bold", palette.muted)} data-dock-more="">
                dan {tracks.length - shownQueueRows} lagu lainnya
              </li>
            ) : null}
          </ol>
        )}
      </section>
    </div>
  );
}

export function DockYouTubeFooter({ queue, palette }: { queue: YouTubeQueueControls; palette: DockPalette }) {
  const [comment, setComment] = useState(sampleYouTubeComment);
  const empty = (queue.state?.queue.length ?? 0) === 0;
  return (
    <>
      <form
        className="flex gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          queue.testTrigger(comment);
        }}
      >
        <label className="sr-only" htmlFor="dock-youtube-comment">
          Komentar YouTube test trigger
        </label>
        <input
          id="dock-youtube-comment"
          value={comment}
          onChange={(event) => setComment(event.target.value)}
          placeholder={placeholderComment}
          className={cn("h-9 min-w-0 flex-1 rounded-[10px] px-3 text-[13px] font-semibold outline-none focus-visible:ring-2 focus-visible:ring-ring", palette.field)}
        />
        <button type="submit" disabled={queue.busy} className={cn("h-9 shrink-0 rounded-[10px] px-4 text-[12px] font-extrabold disabled:opacity-50", dockAccent)}>
          Test Trigger
        </button>
      </form>
      <p className={cn("min-h-[18px] text-[12px] font-semibold", palette.muted)} role="status" data-dock-status="">
        {queue.status || `Ketik komentar manual, contoh: ${sampleYouTubeComment}.`}
      </p>
      <button
        type="button"
        disabled={queue.busy || empty}
        onClick={queue.clear}
        className={cn("inline-flex h-9 w-fit items-center gap-1.5 rounded-[10px] px-3 text-[12px] font-extrabold text-[#ef3236] disabled:opacity-50 [&_svg]:size-4", palette.tool)}
      >
        <Trash2 />
        Clear Playlist
      </button>
    </>
  );
}
