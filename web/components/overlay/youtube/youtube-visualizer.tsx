"use client";

// The audio visualiser of the player cards in six styles. Elements are made
// once; the animation loop writes their heights, opacities and the wave line
// directly, so nothing re-renders per frame.
import { useRef } from "react";
import { barHeightPercent, ledCellOpacity, litCells, radialSizePercent, wavePoints } from "@/lib/youtube/overlay-bands";
import type { YouTubeVisualizer } from "@/lib/youtube/templates";
import { useAnimatedBands } from "./use-animated-bands";

interface Props {
  style: YouTubeVisualizer;
  light?: boolean;
  dense?: boolean;
  /** Bars drawn when nothing plays (the pulse card's 28 faint bars). */
  idleBars?: number;
}

/** Picks `count` of the 32 bands, spread evenly. */
const pick = (bands: number[], count: number) => Array.from({ length: count }, (_, i) => bands[Math.floor((i * bands.length) / count)] ?? 0);

export function YouTubeVisualizerView({ style, light = false, dense = false, idleBars }: Props) {
  const root = useRef<HTMLDivElement | null>(null);
  const colour = light ? "#222" : "#FFD21A";
  const glow = light ? "none" : "0 0 10px rgba(255,210,26,0.55)";
  const columns = style === "classic-leds" ? (dense ? 22 : 32) : idleBars ?? 32;
  const cells = dense ? 8 : 10;
  const wave = style === "mirror-wave" || style === "waveform" || style === "both";

  useAnimatedBands((bands, level, playing) => {
    const box = root.current;
    if (!box) return;
    const values = pick(bands, columns);
    if (style === "classic-leds") {
      box.querySelectorAll<HTMLElement>("[data-col]").forEach((col, c) => {
        const lit = litCells(values[c], cells);
        col.querySelectorAll<HTMLElement>("[data-cell]").forEach((cell, i) => {
          cell.style.opacity = String(ledCellOpacity(i, cells, lit, playing));
        });
      });
      return;
    }
    if (style === "radial-pulse") {
      const circle = box.querySelector<HTMLElement>("[data-radial]");
      if (circle) circle.style.width = circle.style.height = `${radialSizePercent(level)}%`;
      return;
    }
    box.querySelectorAll<HTMLElement>("[data-bar]").forEach((bar, i) => {
      const scale = style === "mirror-wave" && i % 2 === 1 ? 0.72 : 1;
      bar.style.height = `${barHeightPercent(values[i]) * scale}%`;
      bar.style.opacity = playing ? "0.95" : "0.42";
    });
    box.querySelectorAll<HTMLElement>("[data-mirror]").forEach((bar, i) => {
      bar.style.height = `${Math.min(44, barHeightPercent(values[i]) * 0.44)}%`;
    });
    const line = box.querySelector<SVGPolylineElement>("[data-wave]");
    if (line) line.setAttribute("points", wavePoints(bands));
  });

  if (style === "classic-leds") {
    return (
      <div ref={root} className="flex h-full w-full items-end gap-[2px]" data-visualizer={style}>
        {Array.from({ length: columns }, (_, c) => (
          <div key={c} data-col className="flex h-full flex-1 flex-col-reverse gap-[2px]">
            {Array.from({ length: cells }, (_, i) => (
              <div key={i} data-cell className="flex-1 rounded-[2px]" style={{ background: colour, boxShadow: glow, opacity: 0.04 }} />
            ))}
          </div>
        ))}
      </div>
    );
  }
  if (style === "radial-pulse") {
    return (
      <div ref={root} className="relative flex h-full w-full items-center justify-center" data-visualizer={style}>
        <div data-radial className="rounded-full" style={{ width: "34%", aspectRatio: "1", background: colour, boxShadow: glow, opacity: 0.85 }} />
      </div>
    );
  }
  const barsBox = style === "both" ? "absolute inset-x-0 bottom-0 h-[38%]" : style === "reflex-bars" ? "absolute inset-x-0 top-0 h-[70%]" : "absolute inset-0";
  return (
    <div ref={root} className="relative h-full w-full" data-visualizer={style}>
      <div className={`${barsBox} flex items-end gap-[3px]`}>
        {Array.from({ length: columns }, (_, i) => (
          <div key={i} data-bar className="flex-1 rounded-t-[3px]" style={{ background: colour, boxShadow: glow, height: "8%", opacity: 0.42 }} />
        ))}
      </div>
      {style === "reflex-bars" ? (
        <div className="absolute inset-x-0 bottom-0 flex h-[30%] items-start gap-[3px]" style={{ opacity: 0.35 }}>
          {Array.from({ length: columns }, (_, i) => (
            <div key={i} data-mirror className="flex-1 rounded-b-[3px]" style={{ background: `linear-gradient(${colour}, transparent)`, height: "4%" }} />
          ))}
        </div>
      ) : null}
      {wave ? (
        <svg className={style === "both" ? "absolute inset-x-0 bottom-0 h-[38%] w-full" : "absolute inset-0 h-full w-full"} viewBox="0 0 100 64" preserveAspectRatio="none">
          <polyline data-wave fill="none" stroke={colour} strokeWidth={3.2} vectorEffect="non-scaling-stroke" strokeLinejoin="round" points={wavePoints(new Array(32).fill(0))} />
        </svg>
      ) : null}
    </div>
  );
}
