// The product logo: a rounded square in the brand gradient with a bold "V"
// and a spark, drawn on a 1254-unit canvas.
export function logoSvg() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1254" height="1254" viewBox="0 0 1254 1254">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#ff4fa3"/>
      <stop offset="0.5" stop-color="#8b5cf6"/>
      <stop offset="1" stop-color="#38bdf8"/>
    </linearGradient>
    <radialGradient id="glow" cx="0.3" cy="0.22" r="0.7">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect x="47" y="47" width="1160" height="1160" rx="290" fill="url(#bg)"/>
  <rect x="47" y="47" width="1160" height="1160" rx="290" fill="url(#glow)"/>
  <path d="M330 360 L520 360 L627 700 L734 360 L924 360 L710 930 L544 930 Z" fill="#ffffff"/>
  <path d="M930 250 L958 322 L1030 350 L958 378 L930 450 L902 378 L830 350 L902 322 Z" fill="#ffd21a"/>
</svg>`;
}
