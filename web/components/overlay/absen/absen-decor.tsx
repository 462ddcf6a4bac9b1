// The drawn decorations of the check-in card themes.

type DecorProps = { className?: string };

export function BunnyShape({ className }: DecorProps) {
  return (
    <svg className={className} viewBox="0 0 120 140" aria-hidden="true">
      <ellipse cx="42" cy="34" rx="13" ry="34" fill="#fff" stroke="#e9d5ff" strokeWidth="3" />
      <ellipse cx="42" cy="36" rx="6" ry="24" fill="#fbb6ce" />
      <ellipse cx="78" cy="34" rx="13" ry="34" fill="#fff" stroke="#e9d5ff" strokeWidth="3" />
      <ellipse cx="78" cy="36" rx="6" ry="24" fill="#fbb6ce" />
      <ellipse cx="60" cy="96" rx="48" ry="40" fill="#fff" stroke="#e9d5ff" strokeWidth="3" />
      <circle cx="44" cy="92" r="5" fill="#3b0764" />
      <circle cx="76" cy="92" r="5" fill="#3b0764" />
      <ellipse cx="34" cy="106" rx="8" ry="5" fill="#fbcfe8" />
      <ellipse cx="86" cy="106" rx="8" ry="5" fill="#fbcfe8" />
      <path d="M54 104 Q60 110 66 104" stroke="#3b0764" strokeWidth="3" fill="none" strokeLinecap="round" />
    </svg>
  );
}

export function Doodles({ className }: DecorProps) {
  return (
    <svg className={className} viewBox="0 0 560 560" aria-hidden="true" fill="none" strokeLinecap="round">
      <path d="M60 470 q20 -30 40 0 t40 0" stroke="#a78bfa" strokeWidth="4" />
      <path d="M430 70 l14 28 l30 4 l-22 20 l6 30 l-28 -14 l-26 14 l4 -30 l-22 -20 l30 -4 z" stroke="#f59e0b" strokeWidth="4" />
      <circle cx="470" cy="440" r="22" stroke="#f472b6" strokeWidth="4" />
      <path d="M70 120 l24 24 M94 120 l-24 24" stroke="#60a5fa" strokeWidth="4" />
      <path d="M440 300 q30 -20 40 10" stroke="#34d399" strokeWidth="4" />
      <path d="M96 300 c-20 -20 -40 10 -20 24 c20 14 40 -10 20 -24" stroke="#f472b6" strokeWidth="4" />
    </svg>
  );
}

/** A row of hexagon outlines. */
export function HexRow({ className }: DecorProps) {
  return (
    <svg className={className} viewBox="0 0 620 26" preserveAspectRatio="none" aria-hidden="true">
      {Array.from({ length: 22 }, (_, i) => {
        const x = 14 + i * 28;
        return (
          <path
            key={i}
            d={`M${x} 3 l10 5 v10 l-10 5 l-10 -5 v-10 z`}
            fill="none"
            stroke="#39ffb0"
            strokeWidth="1.4"
            opacity={0.35 + ((i * 7) % 5) / 10}
          />
        );
      })}
    </svg>
  );
}

export function LaurelBranch({ className }: DecorProps) {
  return (
    <svg className={className} viewBox="0 0 80 200" aria-hidden="true">
      <defs>
        <linearGradient id="absen-laurel-gold" x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#ffe7a3" />
          <stop offset="1" stopColor="#b8860b" />
        </linearGradient>
      </defs>
      <path d="M60 195 Q14 120 44 8" stroke="#b8860b" strokeWidth="4" fill="none" />
      {Array.from({ length: 7 }, (_, i) => {
        const y = 178 - i * 25;
        const x = 52 - Math.sin(i / 2.2) * 20;
        return (
          <g key={i}>
            <ellipse cx={x - 14} cy={y} rx="16" ry="7" fill="url(#absen-laurel-gold)" transform={`rotate(-35 ${x - 14} ${y})`} />
            <ellipse cx={x + 12} cy={y - 6} rx="16" ry="7" fill="url(#absen-laurel-gold)" transform={`rotate(35 ${x + 12} ${y - 6})`} />
          </g>
        );
      })}
    </svg>
  );
}

/** A 24-point burst with a black outline over a halftone dot field. */
export function StarburstShape({ className }: DecorProps) {
  const points = Array.from({ length: 48 }, (_, i) => {
    const angle = (Math.PI * i) / 24;
    const r = i % 2 === 0 ? 148 : 112;
    return `${(320 + Math.cos(angle) * r * 2.05).toFixed(1)},${(150 + Math.sin(angle) * r).toFixed(1)}`;
  }).join(" ");
  return (
    <svg className={className} viewBox="0 0 640 300" aria-hidden="true">
      <defs>
        <pattern id="absen-halftone" width="14" height="14" patternUnits="userSpaceOnUse">
          <circle cx="7" cy="7" r="3" fill="#ffd6c2" opacity="0.55" />
        </pattern>
        <linearGradient id="absen-burst" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#ff8a3d" />
          <stop offset="1" stopColor="#d61f0e" />
        </linearGradient>
      </defs>
      <polygon points={points} fill="url(#absen-burst)" stroke="#000" strokeWidth="8" strokeLinejoin="round" />
      <polygon points={points} fill="url(#absen-halftone)" />
    </svg>
  );
}

export function ComicBalloon({ className, text, flip = false }: DecorProps & { text: string; flip?: boolean }) {
  return (
    <svg className={className} viewBox="0 0 110 80" aria-hidden="true">
      <path d="M10 8 H100 a6 6 0 0 1 6 6 V50 a6 6 0 0 1 -6 6 H46 L28 74 L32 56 H10 a6 6 0 0 1 -6 -6 V14 a6 6 0 0 1 6 -6 Z" fill="#fff" stroke="#000" strokeWidth="4" transform={flip ? "translate(110 0) scale(-1 1)" : undefined} />
      <text x="55" y="40" textAnchor="middle" fontSize="24" fontWeight="900" fill="#000" fontFamily="VelmoGrandstander, sans-serif">
        {text}
      </text>
    </svg>
  );
}
