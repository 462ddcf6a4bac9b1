// The golden thank-you showcase: a dark box with turning light rays, the
// avatar in a turning gold circle between crystal wings, the name plate, the
// gift chip and a loop of falling confetti.
import type { CSSProperties } from "react";
import type { GiftAlertEvent } from "@/lib/alerts/gift-alert-events";
import { Crown, GiftPicture, Sparkle } from "../alerts/alert-shapes";

const confettiColors = ["#ffd24c", "#ff6fae", "#5fd0ff", "#b98bff", "#ffb454"];

/** Six pieces near each edge and eight across the middle, with fixed timings. */
const confettiPieces = Array.from({ length: 20 }, (_, i) => {
  const left =
    i < 6 ? 2 + (i * 11) / 5 : i < 12 ? 82 + ((i - 6) * 14) / 5 : 18 + ((i - 12) * 60) / 7;
  return {
    left,
    color: confettiColors[i % confettiColors.length],
    size: 20 + ((i * 7) % 15),
    fall: 4.8 + ((i * 3) % 11) / 5,
    delay: ((i * 17) % 34) / 10,
    drift: 10 + ((i * 5) % 9),
    spin: 200 + ((i * 37) % 141),
  };
});

function Wing({ side }: { side: "left" | "right" }) {
  return (
    <svg className={`golden-wing golden-wing-${side}`} viewBox="0 0 120 140" aria-hidden="true">
      <defs>
        <linearGradient id={`golden-wing-${side}`} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#fff6cf" />
          <stop offset="0.5" stopColor="#f5c542" />
          <stop offset="1" stopColor="#a86b0c" />
        </linearGradient>
      </defs>
      <path d="M118 70 L8 10 L40 56 L2 60 L44 84 L14 112 L72 100 L60 134 Z" fill={`url(#golden-wing-${side})`} stroke="#fff2b3" strokeWidth="2" />
      <path d="M118 70 L40 56 M118 70 L44 84 M118 70 L72 100" stroke="#fffbe6" strokeWidth="1.5" opacity="0.8" />
    </svg>
  );
}

function Diamond({ className }: { className: string }) {
  return (
    <svg className={className} viewBox="0 0 40 40" aria-hidden="true">
      <path d="M20 2 L38 20 L20 38 L2 20 Z" fill="#f5c542" stroke="#fff2b3" strokeWidth="2" />
      <path d="M20 8 L32 20 L20 32 Z" fill="#fff6cf" opacity="0.6" />
    </svg>
  );
}

export function GoldenShowcase({
  event,
  count,
  tick,
  pulse,
  exiting,
  className,
  label,
}: {
  event: GiftAlertEvent;
  count: number;
  tick: number;
  pulse: boolean;
  exiting: boolean;
  className: string;
  label: string;
}) {
  const sparkles = [
    [60, 90], [372, 70], [40, 300], [398, 260], [70, 520], [380, 500], [220, 40], [250, 560],
  ];
  return (
    <div
      className={`gift-card gift-theme-golden-thankyou-showcase${exiting ? " is-leaving" : ""} ${className}`}
      role="img"
      aria-label={label}
      data-theme="golden-thankyou-showcase"
    >
      <div className="golden-box gift-frame">
        <div className="golden-rays" />
        {sparkles.map(([x, y], i) => (
          <Sparkle key={i} className="golden-sparkle" style={{ left: x, top: y, animationDelay: `${(i * 0.3) % 2.4}s` }} size={22} color="#ffe9a0" />
        ))}
        <div className="golden-title gift-copy">Thank you!!</div>
        <svg className="golden-swoosh" viewBox="0 0 260 30" aria-hidden="true">
          <path d="M6 22 Q130 -6 254 18" stroke="#f5c542" strokeWidth="5" fill="none" strokeLinecap="round" />
        </svg>
        <div className="golden-portrait gift-avatar">
          <Wing side="left" />
          <Wing side="right" />
          <div className="golden-ring" />
          <img src={event.avatar} alt="" referrerPolicy="no-referrer" />
          <Crown className="golden-crown" size={86} />
          <Diamond className="golden-diamond-under" />
        </div>
        <div className="golden-plate gift-copy">
          <Sparkle size={16} color="#ffe9a0" />
          <span className="golden-plate-name">{event.displayName}</span>
          <Sparkle size={16} color="#ffe9a0" />
        </div>
        <Diamond className="golden-diamond-small" />
        <div className={`golden-chip gift-count${pulse ? " is-ticking" : ""}`} key={`chip-${tick}`}>
          <GiftPicture src={event.giftImageUrl} className="golden-chip-picture" />
          <span>{event.giftName}</span>
          <b>×{count}</b>
        </div>
      </div>
      <div className="golden-confetti" aria-hidden="true">
        {confettiPieces.map((p, i) => (
          <span
            key={i}
            className="golden-piece"
            style={
              {
                left: `${p.left}%`,
                width: p.size,
                height: p.size,
                animationDuration: `${p.fall}s`,
                animationDelay: `${p.delay}s`,
                "--golden-drift": `${p.drift}px`,
                "--golden-spin": `${p.spin}deg`,
                "--golden-color": p.color,
              } as CSSProperties
            }
          >
            {event.giftImageUrl ? <GiftPicture src={event.giftImageUrl} className="golden-piece-picture" /> : <i className="golden-gem" />}
          </span>
        ))}
      </div>
    </div>
  );
}
