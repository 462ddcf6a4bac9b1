// The ornaments each like alert theme draws at the right end of its banner
// (and, for some, beside the avatar), in the banner's 920 x 170 view box.
import { heartPath } from "../alerts/alert-shapes";

function Heart({ x, y, size, fill, glow }: { x: number; y: number; size: number; fill: string; glow?: boolean }) {
  const k = size / 24;
  return (
    <path
      d={heartPath}
      transform={`translate(${x - size / 2} ${y - size / 2}) scale(${k})`}
      fill={fill}
      filter={glow ? "url(#like-glow)" : undefined}
    />
  );
}

export function GlowHeartOrnaments() {
  return (
    <g>
      <Heart x={178} y={112} size={54} fill="#ff5f96" glow />
      <Heart x={806} y={58} size={30} fill="#ff82b2" />
      <Heart x={852} y={96} size={40} fill="#ff5f96" glow />
      <Heart x={808} y={126} size={22} fill="#ffb0d4" />
      <Heart x={890} y={50} size={18} fill="#ff82b2" />
    </g>
  );
}

export function NeonStreakOrnaments() {
  return (
    <g>
      <g stroke="#25f4ee" strokeWidth="4" strokeLinecap="round" opacity="0.9">
        <line x1="14" y1="54" x2="40" y2="54" />
        <line x1="10" y1="85" x2="34" y2="85" />
        <line x1="14" y1="116" x2="40" y2="116" />
      </g>
      <path
        d="M812 84 h18 l14 -34 c4 -10 18 -8 18 4 l-4 22 h26 c9 0 15 8 13 16 l-8 34 c-2 7 -8 11 -15 11 h-44 l-18 -8 z M796 84 h14 v50 h-14 z"
        fill="none"
        stroke="#b967ff"
        strokeWidth="4"
        strokeLinejoin="round"
        filter="url(#like-glow)"
      />
    </g>
  );
}

export function GoldClassicOrnaments() {
  const leaves = Array.from({ length: 6 }, (_, i) => {
    const x = 812 + i * 15;
    const y = 124 - i * 12;
    return (
      <g key={i}>
        <ellipse cx={x} cy={y - 10} rx="11" ry="5" fill="#ffd21a" transform={`rotate(-40 ${x} ${y - 10})`} />
        <ellipse cx={x + 6} cy={y + 6} rx="11" ry="5" fill="#e0a800" transform={`rotate(20 ${x + 6} ${y + 6})`} />
      </g>
    );
  });
  return (
    <g>
      <path d="M78 30 L72 6 L90 18 L105 0 L120 18 L138 6 L132 30 Z" fill="#ffd21a" stroke="#a9790a" strokeWidth="2" />
      <path d="M800 140 Q850 110 890 40" stroke="#c99a06" strokeWidth="4" fill="none" />
      {leaves}
    </g>
  );
}

export function DiamondShineOrnaments() {
  const sparkle = (x: number, y: number, r: number) => (
    <path key={`${x}-${y}`} d={`M${x} ${y - r} L${x + r / 4} ${y} L${x} ${y + r} L${x - r / 4} ${y} Z M${x - r} ${y} L${x} ${y + r / 4} L${x + r} ${y} L${x} ${y - r / 4} Z`} fill="#dff6ff" />
  );
  return (
    <g>
      {[sparkle(790, 40, 10), sparkle(900, 130, 8), sparkle(226, 30, 7), sparkle(770, 130, 6)]}
      <g transform="translate(848 86)" filter="url(#like-glow)">
        <path d="M-40 -14 L-24 -34 H24 L40 -14 L0 36 Z" fill="#7fd8ff" stroke="#fff" strokeWidth="2" />
        <path d="M-40 -14 H40 M-24 -34 L-10 -14 L0 36 M24 -34 L10 -14 L0 36 M-10 -14 L0 -34 L10 -14" stroke="#fff" strokeWidth="1.6" fill="none" opacity="0.8" />
      </g>
    </g>
  );
}

export function MinimalSoftOrnaments() {
  return (
    <g>
      <circle cx="150" cy="134" r="17" fill="#ff4f8b" stroke="#fff" strokeWidth="3" />
      <Heart x={150} y={135} size={18} fill="#fff" />
      <Heart x={830} y={70} size={40} fill="#ffb3c8" />
      <Heart x={872} y={114} size={30} fill="#ff8fab" />
    </g>
  );
}

export function PopConfettiOrnaments() {
  const strips = [
    [760, 40, "#ff5fa2", 30],
    [900, 30, "#25f4ee", -20],
    [780, 140, "#ffd21a", 60],
    [890, 140, "#8b5cf6", -45],
    [250, 24, "#25f4ee", 15],
    [700, 150, "#ff5fa2", -30],
  ] as const;
  return (
    <g>
      {strips.map(([x, y, fill, r]) => (
        <rect key={`${x}-${y}`} x={x - 9} y={y - 3} width="18" height="6" rx="2" fill={fill} transform={`rotate(${r} ${x} ${y})`} />
      ))}
      <g transform="translate(846 92) rotate(-30)">
        <path d="M-14 44 L0 -30 L14 44 Z" fill="#ffd21a" stroke="#fff" strokeWidth="2" />
        <path d="M-10 24 L10 24 M-7 8 L7 8" stroke="#ff5fa2" strokeWidth="4" />
      </g>
      <circle cx="822" cy="44" r="5" fill="#25f4ee" />
      <circle cx="874" cy="36" r="4" fill="#ff5fa2" />
      <circle cx="900" cy="70" r="5" fill="#ffd21a" />
    </g>
  );
}
