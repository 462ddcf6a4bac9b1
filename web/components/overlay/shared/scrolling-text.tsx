"use client";

// One line of text that runs as an endless marquee of two copies when it is
// wider than its box (or when asked to scroll); the movement itself is the
// global style sheet's `is-marquee` rule, driven by custom properties.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";

export interface MarqueeMeasure {
  scrolling: boolean;
  distance: number;
  durationSeconds: number;
}

/** Whether and how far a line scrolls, from its measured widths. */
export function marqueeMeasure(
  textWidth: number,
  boxWidth: number,
  options: { force?: boolean; gap?: number; characters?: number; fontSize?: number },
): MarqueeMeasure {
  const gap = options.gap ?? 32;
  const overflowing = textWidth > boxWidth + 0.5;
  if (!overflowing && !options.force) return { scrolling: false, distance: 0, durationSeconds: 0 };
  let distance = textWidth + gap;
  if (!overflowing) {
    const estimated = (options.characters ?? 0) * (options.fontSize ?? 16) * 0.58;
    distance = Math.max(180, estimated - boxWidth + gap);
  }
  return { scrolling: true, distance, durationSeconds: Math.min(24, Math.max(7, distance / 28)) };
}

const useIsomorphicLayoutEffect = typeof window === "undefined" ? useEffect : useLayoutEffect;

export function ScrollingText({
  text,
  force = false,
  gap = 32,
  className,
  style,
}: {
  text: string;
  force?: boolean;
  gap?: number;
  className?: string;
  style?: CSSProperties;
}) {
  const viewport = useRef<HTMLDivElement | null>(null);
  const item = useRef<HTMLSpanElement | null>(null);
  const [measure, setMeasure] = useState<MarqueeMeasure>({ scrolling: false, distance: 0, durationSeconds: 0 });

  useIsomorphicLayoutEffect(() => {
    const run = () => {
      const box = viewport.current;
      const line = item.current;
      if (!box || !line) return;
      const fontSize = Number.parseFloat(getComputedStyle(line).fontSize) || 16;
      const next = marqueeMeasure(line.scrollWidth, box.clientWidth, { force, gap, characters: [...text].length, fontSize });
      if (document.documentElement.classList.contains("velmo-debug-layout")) {
        console.debug("[velmo:scrolling-text]", { text, textWidth: line.scrollWidth, boxWidth: box.clientWidth, ...next });
      }
      setMeasure((old) =>
        old.scrolling === next.scrolling && old.distance === next.distance && old.durationSeconds === next.durationSeconds ? old : next,
      );
    };
    run();
    const timers = [180, 300, 1000].map((ms) => setTimeout(run, ms));
    window.addEventListener("resize", run);
    window.addEventListener("load", run);
    void document.fonts?.ready.then(run);
    return () => {
      timers.forEach(clearTimeout);
      window.removeEventListener("resize", run);
      window.removeEventListener("load", run);
    };
  }, [text, force, gap]);

  const vars = {
    "--marquee-gap": `${gap}px`,
    "--marquee-distance": `${measure.distance}px`,
    "--marquee-duration": `${measure.durationSeconds}s`,
    "--marquee-delay": "-0.6s",
  } as CSSProperties;
  return (
    <div
      ref={viewport}
      className={`scrollingTextViewport marqueeViewport${measure.scrolling ? " is-marquee" : ""}${className ? ` ${className}` : ""}`}
      style={{ ...vars, ...style }}
    >
      <div className="scrollingTextTrack marqueeTrack">
        <span ref={item} className="scrollingTextItem marqueeText">
          {text}
        </span>
        {measure.scrolling ? (
          <span className="scrollingTextItem marqueeText clone" aria-hidden="true">
            {text}
          </span>
        ) : null}
      </div>
    </div>
  );
}
