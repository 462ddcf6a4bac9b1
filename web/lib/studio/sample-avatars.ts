// Generated cartoon faces for sample viewers in previews, chosen by name.
export const AVATAR_PLACEHOLDER_SRC = "/img_placeholder.png";

type HairStyle = "spiky" | "short" | "ponytail" | "long" | "twintails" | "bald";

interface Face {
  background: string;
  skin: string;
  hair: string;
  style: HairStyle;
  band?: string;
  glasses?: boolean;
}

const faces: readonly Face[] = [
  { background: "#ffb703", skin: "#ffdcb0", hair: "#1a1a1a", style: "spiky", band: "#e63946" },
  { background: "#2a9d8f", skin: "#f4d9b6", hair: "#2b8a3e", style: "short" },
  { background: "#e76f51", skin: "#f6c9a0", hair: "#d62828", style: "ponytail" },
  { background: "#457b9d", skin: "#ffe0bd", hair: "#1d3557", style: "long" },
  { background: "#8ecae6", skin: "#ffd6a5", hair: "#023047", style: "short", glasses: true },
  { background: "#f4a261", skin: "#ffe8d6", hair: "#ffd60a", style: "spiky" },
  { background: "#ff8fa3", skin: "#ffe5ec", hair: "#c9184a", style: "twintails" },
  { background: "#6d6875", skin: "#ffcdb2", hair: "#b5838d", style: "bald", band: "#e63946" },
  { background: "#7209b7", skin: "#f1c0a0", hair: "#3a0ca3", style: "short" },
];

function hairShape(style: HairStyle, colour: string): string {
  switch (style) {
    case "spiky":
      return `<path d="M21 50 L26 28 L33 38 L38 22 L46 35 L52 20 L58 35 L65 24 L68 38 L75 30 L75 50 Q48 36 21 50Z" fill="${colour}"/>`;
    case "short":
      return `<path d="M21 52 Q20 26 48 25 Q76 26 75 52 Q62 38 48 39 Q33 38 21 52Z" fill="${colour}"/>`;
    case "ponytail":
      return `<path d="M21 52 Q20 26 48 25 Q76 26 75 52 Q60 36 40 40 Q30 42 21 52Z" fill="${colour}"/><path d="M74 36 Q90 46 80 72 Q76 56 70 48Z" fill="${colour}"/>`;
    case "long":
      return `<path d="M20 82 Q14 30 48 24 Q82 30 76 82 L68 82 Q72 50 62 40 Q48 36 34 40 Q24 50 28 82Z" fill="${colour}"/>`;
    case "twintails":
      return `<path d="M21 50 Q21 26 48 25 Q75 26 75 50 Q60 37 48 38 Q35 37 21 50Z" fill="${colour}"/><circle cx="16" cy="52" r="9" fill="${colour}"/><circle cx="80" cy="52" r="9" fill="${colour}"/>`;
    default:
      return "";
  }
}

function faceSvg(face: Face): string {
  const parts = [
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 96">`,
    `<circle cx="48" cy="48" r="48" fill="${face.background}"/>`,
    `<circle cx="48" cy="54" r="27" fill="${face.skin}"/>`,
    hairShape(face.style, face.hair),
    face.band
      ? `<rect x="22" y="36" width="52" height="6" rx="3" fill="${face.band}"/><path d="M72 37 L84 31 L82 43Z" fill="${face.band}"/>`
      : "",
    `<ellipse cx="39" cy="53" rx="3.2" ry="4" fill="#1a1a1a"/><ellipse cx="57" cy="53" rx="3.2" ry="4" fill="#1a1a1a"/>`,
    face.glasses
      ? `<circle cx="39" cy="53" r="7" fill="none" stroke="#1a1a1a" stroke-width="2.5"/><circle cx="57" cy="53" r="7" fill="none" stroke="#1a1a1a" stroke-width="2.5"/><path d="M46 53 L50 53" stroke="#1a1a1a" stroke-width="2.5"/>`
      : "",
    `<path d="M40 65 Q48 71 56 65" fill="none" stroke="#7a3b2e" stroke-width="2.5" stroke-linecap="round"/>`,
    `</svg>`,
  ];
  return `data:image/svg+xml;utf8,${encodeURIComponent(parts.join(""))}`;
}

const sampleAvatars: readonly string[] = [...faces.map(faceSvg), AVATAR_PLACEHOLDER_SRC];
const cache = new Map<string, string>();

/** The sample avatar of a name: a 31-based hash of its UTF-16 units picks one of ten. */
export function getSampleAvatarSrc(name?: string): string {
  const key = name || "guest";
  const cached = cache.get(key);
  if (cached) return cached;
  let h = 0;
  for (let i = 0; i < key.length; i += 1) h = (Math.imul(h, 31) + key.charCodeAt(i)) | 0;
  const src = sampleAvatars[Math.abs(h) % sampleAvatars.length];
  cache.set(key, src);
  return src;
}
