"use client";

// The like milestone banner: one vector drawing (920 x 170 view box) with the
// avatar, the headline, the like total and the handle, in the card's theme.
import { useId, useLayoutEffect, useRef, type ReactNode } from "react";
import type { LikeMilestoneAlert } from "@/lib/alerts/like-milestones";
import {
  DiamondShineOrnaments,
  GlowHeartOrnaments,
  GoldClassicOrnaments,
  MinimalSoftOrnaments,
  NeonStreakOrnaments,
  PopConfettiOrnaments,
} from "./like-alert-ornaments";

interface Fill {
  kind: "radial" | "linear";
  stops: [string, string];
}
interface LikeTheme {
  fill: Fill;
  border: { stroke: string; opacity?: number; width?: number; glow?: boolean; double?: boolean };
  ring: string[];
  ringGlow: boolean;
  headline: { fill: string; size: number; weight: number; upper: boolean; spacing?: number };
  count: { fill: string | string[]; size: number };
  handle: string;
  ornaments: ReactNode;
}

const radial = (from: string, to: string): Fill => ({ kind: "radial", stops: [from, to] });
const linear = (from: string, to: string): Fill => ({ kind: "linear", stops: [from, to] });

const themes: Record<string, LikeTheme> = {
  "glow-heart": {
    fill: radial("#3a1520", "#0b0a0c"),
    border: { stroke: "#ff82b2", opacity: 0.4, width: 3 },
    ring: ["#ffb0d4", "#ff5f96"],
    ringGlow: true,
    headline: { fill: "#ffffff", size: 21, weight: 700, upper: false },
    count: { fill: "#ff5f96", size: 50 },
    handle: "rgba(255,255,255,.7)",
    ornaments: <GlowHeartOrnaments />,
  },
  "neon-streak": {
    fill: linear("#150b2e", "#0a0e33"),
    border: { stroke: "#9678ff", width: 3, glow: true },
    ring: ["#25f4ee", "#b967ff"],
    ringGlow: true,
    headline: { fill: "#4ce0ff", size: 21, weight: 800, upper: true, spacing: 1 },
    count: { fill: ["#7b61ff", "#ff5fd0"], size: 52 },
    handle: "rgba(220,230,255,.75)",
    ornaments: <NeonStreakOrnaments />,
  },
  "gold-classic": {
    fill: radial("#241a04", "#0a0a0a"),
    border: { stroke: "#ffd21a", width: 2.5, double: true },
    ring: ["#ffe27a", "#a9790a"],
    ringGlow: true,
    headline: { fill: "#f7c948", size: 21, weight: 800, upper: true, spacing: 1 },
    count: { fill: "#ffd21a", size: 50 },
    handle: "rgba(255,236,180,.75)",
    ornaments: <GoldClassicOrnaments />,
  },
  "diamond-shine": {
    fill: linear("#050710", "#0a0f1e"),
    border: { stroke: "#7fd8ff", width: 2.5, glow: true },
    ring: ["#ffffff", "#7fd8ff", "#ffffff"],
    ringGlow: true,
    headline: { fill: "#7fd8ff", size: 21, weight: 800, upper: true, spacing: 1 },
    count: { fill: "#ffffff", size: 50 },
    handle: "rgba(200,235,255,.75)",
    ornaments: <DiamondShineOrnaments />,
  },
  "minimal-soft": {
    fill: linear("#fff6f9", "#ffe7ef"),
    border: { stroke: "#ffc2d4", width: 2 },
    ring: ["#ff8fab"],
    ringGlow: false,
    headline: { fill: "#555b66", size: 21, weight: 600, upper: false },
    count: { fill: "#ff4f8b", size: 48 },
    handle: "#8a8f99",
    ornaments: <MinimalSoftOrnaments />,
  },
  "pop-confetti": {
    fill: radial("#3b1554", "#190530"),
    border: { stroke: "#ff5fa2", opacity: 0.5, width: 2.5 },
    ring: ["#ff5fa2", "#ffd21a", "#25f4ee", "#8b5cf6"],
    ringGlow: true,
    headline: { fill: "#ffd21a", size: 21, weight: 800, upper: true, spacing: 1 },
    count: { fill: "#ffffff", size: 50 },
    handle: "rgba(255,255,255,.75)",
    ornaments: <PopConfettiOrnaments />,
  },
};

export function likeThemeOf(themeId: unknown): string {
  return typeof themeId === "string" && themeId in themes ? themeId : "pop-confetti";
}

const fontStack = "'Inter', 'Segoe UI', Arial, sans-serif";

/** A text scaled down about its anchor when it is wider than `maxWidth`. */
function FitText({ x, y, maxWidth, children, ...rest }: { x: number; y: number; maxWidth: number; children: ReactNode } & React.SVGProps<SVGTextElement>) {
  const ref = useRef<SVGTextElement | null>(null);
  useLayoutEffect(() => {
    const text = ref.current;
    if (!text || typeof text.getComputedTextLength !== "function") return;
    text.removeAttribute("transform");
    const width = text.getComputedTextLength();
    if (width > maxWidth) {
      const k = maxWidth / width;
      text.setAttribute("transform", `translate(${x} ${y}) scale(${k}) translate(${-x} ${-y})`);
    }
  });
  return (
    <text ref={ref} x={x} y={y} {...rest}>
      {children}
    </text>
  );
}

export function LikeAlertCard({
  card,
  themeId,
  headline,
  compact = false,
}: {
  card: LikeMilestoneAlert;
  themeId: string;
  headline: string;
  compact?: boolean;
}) {
  const id = useId().replace(/:/g, "");
  const themeKey = likeThemeOf(themeId);
  const theme = themes[themeKey];
  const diamond = themeKey === "diamond-shine";
  const textX = diamond ? 240 : 230;
  const handle = card.username || card.displayName;
  const { fill } = theme;
  const countFill = Array.isArray(theme.count.fill) ? `url(#${id}-count)` : theme.count.fill;
  const ringStops = theme.ring.length === 1 ? [theme.ring[0], theme.ring[0]] : theme.ring;
  return (
    <svg
      className={`like-alert-card like-theme-${themeKey}`}
      viewBox="0 0 920 170"
      style={{ width: compact ? "min(560px, 84%)" : "min(920px, 92%)" }}
      role="img"
      aria-label={`${card.displayName} ${card.totalLikes} LIKE`}
    >
      <defs>
        {fill.kind === "radial" ? (
          <radialGradient id={`${id}-bg`} cx="30%" cy="50%" r="80%">
            <stop offset="0" stopColor={fill.stops[0]} />
            <stop offset="1" stopColor={fill.stops[1]} />
          </radialGradient>
        ) : (
          <linearGradient id={`${id}-bg`} x1="0" y1="0" x2="1" y2="1">
            <stop offset="0" stopColor={fill.stops[0]} />
            <stop offset="1" stopColor={fill.stops[1]} />
          </linearGradient>
        )}
        <linearGradient id={`${id}-ring`} x1="0" y1="0" x2="1" y2="1">
          {ringStops.map((c, i) => (
            <stop key={i} offset={i / (ringStops.length - 1)} stopColor={c} />
          ))}
        </linearGradient>
        {Array.isArray(theme.count.fill) && (
          <linearGradient id={`${id}-count`} x1="0" y1="0" x2="1" y2="0">
            <stop offset="0" stopColor={theme.count.fill[0]} />
            <stop offset="1" stopColor={theme.count.fill[1]} />
          </linearGradient>
        )}
        <filter id="like-glow" x="-50%" y="-50%" width="200%" height="200%">
          <feGaussianBlur stdDeviation="4" result="blur" />
          <feMerge>
            <feMergeNode in="blur" />
            <feMergeNode in="SourceGraphic" />
          </feMerge>
        </filter>
        <clipPath id={`${id}-avatar`}>
          {diamond ? <rect x="45" y="25" width="120" height="120" transform="rotate(45 105 85)" /> : <circle cx="105" cy="85" r="52" />}
        </clipPath>
      </defs>
      <rect
        x="4"
        y="4"
        width="912"
        height="162"
        rx="32"
        fill={`url(#${id}-bg)`}
        stroke={theme.border.stroke}
        strokeOpacity={theme.border.opacity ?? 1}
        strokeWidth={theme.border.width ?? 2}
        filter={theme.border.glow ? "url(#like-glow)" : undefined}
      />
      {theme.border.double && <rect x="12" y="12" width="896" height="146" rx="26" fill="none" stroke={theme.border.stroke} strokeWidth="1.2" opacity="0.7" />}
      {diamond ? (
        <rect x="45" y="25" width="120" height="120" transform="rotate(45 105 85)" fill="none" stroke={`url(#${id}-ring)`} strokeWidth="5" filter="url(#like-glow)" />
      ) : (
        <circle cx="105" cy="85" r="58" fill="none" stroke={`url(#${id}-ring)`} strokeWidth="6" filter={theme.ringGlow ? "url(#like-glow)" : undefined} />
      )}
      <foreignObject
        x={diamond ? 25 : 53}
        y={diamond ? 5 : 33}
        width={diamond ? 160 : 104}
        height={diamond ? 160 : 104}
        clipPath={`url(#${id}-avatar)`}
      >
        <img className="like-alert-avatar" src={card.avatar} alt="" referrerPolicy="no-referrer" />
      </foreignObject>
      {theme.ornaments}
      <FitText
        x={textX}
        y={58}
        maxWidth={diamond ? 440 : 470}
        fill={theme.headline.fill}
        fontSize={theme.headline.size}
        fontWeight={theme.headline.weight}
        letterSpacing={theme.headline.spacing}
        fontFamily={fontStack}
        className="like-alert-headline"
      >
        {theme.headline.upper ? headline.toUpperCase() : headline}
      </FitText>
      <FitText x={textX} y={118} maxWidth={diamond ? 400 : 430} fill={countFill} fontSize={theme.count.size} fontWeight={900} fontFamily={fontStack} className="like-alert-count">
        {`${card.totalLikes} LIKE`}
      </FitText>
      <FitText x={textX} y={148} maxWidth={430} fill={theme.handle} fontSize={18} fontWeight={600} fontFamily={fontStack} className="like-alert-handle">
        {handle ? `@${handle}` : ""}
      </FitText>
    </svg>
  );
}
