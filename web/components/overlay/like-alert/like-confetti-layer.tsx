// Heart confetti behind a like alert card, placed by the fixed hash of each
// particle's index.
import type { CSSProperties } from "react";
import { confettiPeakAt, likeConfettiParticles, type LikeConfettiStyle } from "@/lib/alerts/like-confetti";
import { heartPath } from "../alerts/alert-shapes";

export function LikeConfettiLayer({ style, compact, leaving }: { style: LikeConfettiStyle; compact: boolean; leaving: boolean }) {
  const particles = likeConfettiParticles(style, compact);
  return (
    <div className={`like-confetti like-confetti-${style}${leaving ? " is-leaving" : ""}`} aria-hidden="true" data-peak={confettiPeakAt(style)}>
      {particles.map((p, i) => (
        <svg
          key={i}
          className="like-confetti-heart"
          viewBox="0 0 24 24"
          width={p.size}
          height={p.size}
          style={
            {
              left: `${p.left}%`,
              top: `${p.top}%`,
              animationDuration: `${p.durationMs}ms`,
              animationDelay: `${p.delayMs}ms`,
              "--like-dx": `${p.dx.toFixed(1)}px`,
              "--like-dy": `${p.dy.toFixed(1)}px`,
              "--like-rotate": `${p.rotateDeg}deg`,
              "--like-end-scale": p.endScale,
            } as CSSProperties
          }
        >
          <path d={heartPath} fill="#ff3b6e" />
        </svg>
      ))}
    </div>
  );
}
