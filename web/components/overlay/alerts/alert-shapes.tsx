// Small vector shapes the alert cards share: the level gem, hearts, the rose,
// sparkles and the crown. Each is drawn here, nothing is loaded.
import { useState, type CSSProperties } from "react";

type ShapeProps = { className?: string; style?: CSSProperties; size?: number };

/** The viewer level: a violet hexagon with a gold outline, then the number unchanged. */
export function LevelGem({ level, className }: { level: number; className?: string }) {
  return (
    <span className={`alert-level ${className ?? ""}`}>
      <svg className="alert-level-gem" viewBox="0 0 20 22" aria-hidden="true">
        <path d="M10 1 L19 6 L19 16 L10 21 L1 16 L1 6 Z" fill="#7c3aed" stroke="#f5c542" strokeWidth="2" />
        <path d="M10 4 L15 7 L10 10 L5 7 Z" fill="#c4b5fd" opacity="0.8" />
      </svg>
      <span className="alert-level-number">{level}</span>
    </span>
  );
}

export const heartPath =
  "M12 21.4 C5.6 16.3 1.5 12.6 1.5 8.1 C1.5 4.9 4 2.5 7 2.5 C9 2.5 10.8 3.6 12 5.3 C13.2 3.6 15 2.5 17 2.5 C20 2.5 22.5 4.9 22.5 8.1 C22.5 12.6 18.4 16.3 12 21.4 Z";

/** A glossy filled heart. */
export function GlossyHeart({ className, style, size = 48, from = "#ffb347", to = "#ff5e1a" }: ShapeProps & { from?: string; to?: string }) {
  const id = `heart-${from.slice(1)}-${to.slice(1)}`;
  return (
    <svg className={className} style={style} width={size} height={size} viewBox="0 0 24 24" aria-hidden="true">
      <defs>
        <linearGradient id={id} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor={from} />
          <stop offset="1" stopColor={to} />
        </linearGradient>
      </defs>
      <path d={heartPath} fill={`url(#${id})`} stroke="rgba(0,0,0,.18)" strokeWidth="0.6" />
      <ellipse cx="7.6" cy="7" rx="2.6" ry="1.6" fill="#fff" opacity="0.7" transform="rotate(-30 7.6 7)" />
    </svg>
  );
}

/** An outlined heart in one colour. */
export function OutlineHeart({ className, style, size = 48, color }: ShapeProps & { color: string }) {
  return (
    <svg className={className} style={style} width={size} height={size} viewBox="0 0 24 24" aria-hidden="true">
      <path d={heartPath} fill="none" stroke={color} strokeWidth="2" style={{ filter: `drop-shadow(0 0 4px ${color})` }} />
    </svg>
  );
}

/** A heart made of square pixels. */
export function PixelHeart({ className, style, size = 48, color }: ShapeProps & { color: string }) {
  const rows = ["01100110", "11111111", "11111111", "11111111", "01111110", "00111100", "00011000"];
  return (
    <svg className={className} style={style} width={size} height={size} viewBox="0 0 8 8" aria-hidden="true" shapeRendering="crispEdges">
      {rows.flatMap((row, y) =>
        [...row].map((bit, x) => (bit === "1" ? <rect key={`${x}-${y}`} x={x} y={y + 0.5} width="1" height="1" fill={color} /> : null)),
      )}
    </svg>
  );
}

/** A four-pointed sparkle. */
export function Sparkle({ className, style, size = 24, color = "#fff6c8" }: ShapeProps & { color?: string }) {
  return (
    <svg className={className} style={style} width={size} height={size} viewBox="0 0 24 24" aria-hidden="true">
      <path d="M12 0 C13 8 16 11 24 12 C16 13 13 16 12 24 C11 16 8 13 0 12 C8 11 11 8 12 0 Z" fill={color} />
    </svg>
  );
}

/** A gold crown. */
export function Crown({ className, style, size = 64 }: ShapeProps) {
  return (
    <svg className={className} style={style} width={size} height={size * 0.7} viewBox="0 0 64 44" aria-hidden="true">
      <defs>
        <linearGradient id="alert-crown-gold" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#fff0a8" />
          <stop offset="0.55" stopColor="#f1c265" />
          <stop offset="1" stopColor="#b7791f" />
        </linearGradient>
      </defs>
      <path d="M4 40 L2 10 L18 24 L32 4 L46 24 L62 10 L60 40 Z" fill="url(#alert-crown-gold)" stroke="#7c4a03" strokeWidth="2" />
      <circle cx="32" cy="30" r="4" fill="#e11d48" />
      <circle cx="16" cy="32" r="3" fill="#38bdf8" />
      <circle cx="48" cy="32" r="3" fill="#38bdf8" />
    </svg>
  );
}

/** A red rose with green leaves: the gift picture when there is none. */
export function DrawnRose({ className, style }: ShapeProps) {
  return (
    <svg className={className} style={style} viewBox="0 0 64 64" aria-hidden="true">
      <path d="M31 36 C30 46 32 54 33 62" stroke="#15803d" strokeWidth="3.5" fill="none" />
      <path d="M32 48 C22 44 16 48 14 54 C22 56 28 53 32 48 Z" fill="#22c55e" />
      <path d="M33 44 C42 38 50 42 52 47 C44 51 38 49 33 44 Z" fill="#16a34a" />
      <circle cx="32" cy="24" r="16" fill="#e11d48" />
      <path d="M20 22 C22 12 34 8 42 14 C36 14 30 18 28 26 Z" fill="#fb7185" />
      <path d="M26 30 C24 22 32 16 38 20 C34 22 32 26 33 32 Z" fill="#9f1239" />
      <path d="M36 30 C42 28 44 22 40 18" stroke="#be123c" strokeWidth="2" fill="none" />
    </svg>
  );
}

/** A picture, or the drawn rose when it is missing or fails to load. */
export function GiftPicture({ src, className }: { src: string; className?: string }) {
  const [failed, setFailed] = useState<string | undefined>(undefined);
  if (!src || failed === src) return <DrawnRose className={className} />;
  return <img className={className} src={src} alt="" referrerPolicy="no-referrer" onError={() => setFailed(src)} />;
}
