"use client";

// The "audio-orbit" player: an orbit visual around the floating artwork that
// reacts to the band level, the bass and the treble, in accent colours taken
// from the artwork, beside the track's texts and progress.
import { useEffect, useRef, useState } from "react";
import { accentsFromPixels, defaultAccents, type Accents } from "@/lib/youtube/accent";
import type { YouTubeTrack } from "@/lib/youtube/youtube-state";
import { ScrollingText } from "../shared/scrolling-text";
import type { PlayerCardProps } from "./youtube-player-cards";
import { useAnimatedBands } from "./use-animated-bands";
import { ProgressLine, Times } from "./youtube-parts";

const size = 390;

/** The artwork's accents, read from a 40 x 40 drawing of it; the defaults when it cannot be read. */
function useAccents(track: YouTubeTrack | null): Accents {
  const [accents, setAccents] = useState<{ src: string; value: Accents }>({ src: "", value: defaultAccents });
  const src = track?.thumbnail ?? "";
  useEffect(() => {
    if (!src) return;
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.onload = () => {
      try {
        const canvas = document.createElement("canvas");
        canvas.width = canvas.height = 40;
        const context = canvas.getContext("2d");
        context?.drawImage(image, 0, 0, 40, 40);
        setAccents({ src, value: context ? accentsFromPixels(context.getImageData(0, 0, 40, 40).data) : defaultAccents });
      } catch {
        setAccents({ src, value: defaultAccents });
      }
    };
    image.src = src;
  }, [src]);
  return accents.src === src ? accents.value : defaultAccents;
}

const average = (bands: number[], from: number, to: number) => bands.slice(from, to + 1).reduce((a, b) => a + b, 0) / (to - from + 1);

function OrbitCanvas({ accents }: { accents: Accents }) {
  const canvas = useRef<HTMLCanvasElement | null>(null);
  const particles = useRef(Array.from({ length: 42 }, (_, i) => ({ angle: (i / 42) * Math.PI * 2, radius: 150 + (i % 5) * 6, fly: 0 })));
  useAnimatedBands((bands, level, playing, time) => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    const c = size / 2;
    const bass = average(bands, 0, 5);
    const treble = average(bands, 22, 31);
    context.clearRect(0, 0, size, size);
    context.globalCompositeOperation = "lighter";
    // Glow discs.
    for (const [radius, alpha, colour] of [
      [170, 0.1 + level * 0.2, accents.primary],
      [120, 0.12 + bass * 0.25, accents.secondary],
    ] as const) {
      const gradient = context.createRadialGradient(c, c, 0, c, c, radius);
      gradient.addColorStop(0, colour);
      gradient.addColorStop(1, "transparent");
      context.globalAlpha = alpha;
      context.fillStyle = gradient;
      context.fillRect(0, 0, size, size);
    }
    context.globalAlpha = 0.7;
    context.lineWidth = 2;
    // Two circles.
    for (const [radius, colour] of [
      [118 + bass * 10, accents.primary],
      [134 + treble * 12, accents.secondary],
    ] as const) {
      context.strokeStyle = colour;
      context.beginPath();
      context.arc(c, c, radius, 0, Math.PI * 2);
      context.stroke();
    }
    // 56 dots on a circle.
    context.fillStyle = accents.secondary;
    for (let i = 0; i < 56; i += 1) {
      const a = (i / 56) * Math.PI * 2 + time * 0.2;
      context.beginPath();
      context.arc(c + Math.cos(a) * 148, c + Math.sin(a) * 148, 1.8, 0, Math.PI * 2);
      context.fill();
    }
    // 32 band spikes.
    context.strokeStyle = accents.primary;
    context.lineWidth = 3;
    bands.forEach((band, i) => {
      const a = (i / 32) * Math.PI * 2 - Math.PI / 2;
      const inner = 156;
      const outer = inner + 6 + band * 30;
      context.beginPath();
      context.moveTo(c + Math.cos(a) * inner, c + Math.sin(a) * inner);
      context.lineTo(c + Math.cos(a) * outer, c + Math.sin(a) * outer);
      context.stroke();
    });
    // Floating specks and orbiting particles that now and then fly off.
    context.fillStyle = "#ffffff";
    for (let i = 0; i < 18; i += 1) {
      const x = (i * 73 + time * 12 * ((i % 3) + 1)) % size;
      const y = (i * 131 + Math.sin(time + i) * 20 + size) % size;
      context.globalAlpha = 0.25;
      context.beginPath();
      context.arc(x, y, 1.5, 0, Math.PI * 2);
      context.fill();
    }
    context.fillStyle = accents.primary;
    for (const p of particles.current) {
      p.angle += 0.004 + level * 0.02;
      if (p.fly > 0) p.fly = p.fly > 60 ? 0 : p.fly + 1.5;
      else if (playing && Math.random() < 0.0015 + treble * 0.004) p.fly = 1;
      const r = p.radius + p.fly;
      context.globalAlpha = p.fly > 0 ? Math.max(0, 0.9 - p.fly / 60) : 0.8;
      context.beginPath();
      context.arc(c + Math.cos(p.angle) * r, c + Math.sin(p.angle) * r, 2.2, 0, Math.PI * 2);
      context.fill();
    }
    context.globalAlpha = 1;
    context.globalCompositeOperation = "source-over";
  });
  return <canvas ref={canvas} width={size} height={size} className="absolute inset-0" />;
}

export function AudioOrbitCard({ track, fontFamily }: PlayerCardProps) {
  const accents = useAccents(track);
  const requester = (track?.requestedBy ?? "").trim().replace(/^@/, "") || "Velmo";
  return (
    <div className="flex h-[390px] w-[980px] items-center gap-8 text-white" style={{ fontFamily }}>
      <div className="relative h-[390px] w-[390px] shrink-0">
        <OrbitCanvas accents={accents} />
        <div className="absolute left-1/2 top-1/2 h-[208px] w-[208px] -translate-x-1/2 -translate-y-1/2" style={{ animation: "velmo-yt-float 7.4s ease-in-out infinite" }}>
          {track?.thumbnail ? (
            <img src={track.thumbnail} alt="" className="h-full w-full rounded-full object-cover" onError={(e) => (e.currentTarget.style.visibility = "hidden")} />
          ) : (
            <div className="flex h-full w-full items-center justify-center rounded-full bg-[#111118] text-[84px] font-black" style={{ color: accents.primary }}>
              V
            </div>
          )}
        </div>
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-3">
        <span className="text-[16px] font-extrabold uppercase tracking-[0.2em]" style={{ color: accents.primary }}>
          Now Playing
        </span>
        <ScrollingText text={track?.title || "Waiting for request"} force className="text-[31px] font-black" />
        <span className="truncate text-[20px] font-bold text-white/75">{track?.artist || "YouTube Playlist"}</span>
        <span className="text-[16px] font-semibold text-white/55">Requested by @{requester}</span>
        <div className="mt-3 flex items-center gap-3">
          <div className="flex-1">
            <ProgressLine track={track} colour={`linear-gradient(90deg, ${accents.primary}, ${accents.secondary})`} height={6} />
          </div>
          <Times track={track} className="shrink-0 text-[15px] font-bold tabular-nums text-white/70" />
        </div>
      </div>
    </div>
  );
}
