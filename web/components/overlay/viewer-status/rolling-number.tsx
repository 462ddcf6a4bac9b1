"use client";

// A count with rolling digits: each digit is a window over a strip 0 to 9
// that slides to its value, later characters a little later; digits are
// keyed from the right so the units stay the units as the number grows.
import type { CSSProperties } from "react";
import { viewerNumberCharacters } from "@/lib/viewer-status/viewer-values";

const strip = Array.from({ length: 10 }, (_, d) => <span key={d}>{d}</span>);

export function RollingNumber({ value, className }: { value: number; className?: string }) {
  const characters = viewerNumberCharacters(value);
  return (
    <span className={`velmo-vs-number${className ? ` ${className}` : ""}`} data-value={value}>
      {characters.map((c, index) => {
        const key = characters.length - index;
        if (c.digit === undefined) {
          return (
            <span key={`s${key}`} className="velmo-vs-separator">
              {c.char}
            </span>
          );
        }
        const style: CSSProperties = { transform: `translateY(${-c.digit}em)`, transitionDelay: `${index * 28}ms` };
        return (
          <span key={`d${key}`} className="velmo-vs-digit" aria-hidden="true">
            <span className="velmo-vs-strip" style={style}>
              {strip}
            </span>
          </span>
        );
      })}
      <span style={{ position: "absolute", width: 1, height: 1, overflow: "hidden", clip: "rect(0 0 0 0)" }}>
        {characters.map((c) => c.char).join("")}
      </span>
    </span>
  );
}
