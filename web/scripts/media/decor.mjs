// Decorations: the avatar placeholder, the YouTube card's tape strip and the
// "momo" chat theme's card background.
export function avatarPlaceholderSvg() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect width="256" height="256" fill="#2a2f3a"/>
  <circle cx="128" cy="100" r="48" fill="#8a93a6"/>
  <path d="M44 236 C52 176 92 154 128 154 C164 154 204 176 212 236 Z" fill="#8a93a6"/>
</svg>`;
}

export function sealTapeSvg() {
  const stripes = Array.from({ length: 18 }, (_, i) => {
    const x = 120 + i * 64;
    return `<path d="M${x} 250 l32 0 l-40 268 l-32 0 Z" fill="#ffffff" opacity="0.12"/>`;
  }).join("");
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">
  <defs>
    <linearGradient id="tape" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f5e7b8"/>
      <stop offset="1" stop-color="#e4cf8a"/>
    </linearGradient>
  </defs>
  <g transform="rotate(-6 683 384)">
    <path d="M90 250 L1276 250 L1262 290 L1280 330 L1262 370 L1280 410 L1262 450 L1276 518 L90 518 L104 470 L86 430 L104 390 L86 350 L104 310 Z"
      fill="url(#tape)" opacity="0.92"/>
    ${stripes}
  </g>
</svg>`;
}

export function momoCardSvg() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="640" height="200" viewBox="0 0 640 200" preserveAspectRatio="none">
  <defs>
    <linearGradient id="card" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#ffe3f1"/>
      <stop offset="1" stop-color="#ffd0e6"/>
    </linearGradient>
  </defs>
  <rect x="6" y="6" width="628" height="188" rx="44" fill="url(#card)" stroke="#ff8cc6" stroke-width="6"/>
  <circle cx="590" cy="46" r="14" fill="#ff8cc6" opacity="0.55"/>
  <circle cx="560" cy="30" r="8" fill="#ffb3d9" opacity="0.7"/>
  <path d="M40 160 q20 -18 40 0 t40 0" stroke="#ff8cc6" stroke-width="5" fill="none" opacity="0.5"/>
</svg>
`;
}
