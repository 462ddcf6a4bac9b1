// Pictures of the 3D gift stage: the plush animal sheet, the wings, three
// character bodies and the DJ facade. Plush surfaces carry a knit pattern of
// small V stitches.
const knit = (id, colour) => `
  <pattern id="${id}" width="24" height="20" patternUnits="userSpaceOnUse">
    <rect width="24" height="20" fill="${colour}"/>
    <path d="M2 2 L12 16 L22 2" stroke="#000000" stroke-opacity="0.12" stroke-width="3" fill="none"/>
  </pattern>`;

// One plush animal in a 627-unit cell; `ears` draws the kind's ears.
function animal(x, y, colour, ears, snout) {
  return `<g transform="translate(${x} ${y})">
    ${ears}
    <ellipse cx="313" cy="420" rx="170" ry="160" fill="url(#${colour})"/>
    <circle cx="313" cy="230" r="150" fill="url(#${colour})"/>
    <circle cx="258" cy="220" r="16" fill="#1c1c28"/><circle cx="368" cy="220" r="16" fill="#1c1c28"/>
    ${snout}
    <ellipse cx="200" cy="540" rx="60" ry="44" fill="url(#${colour})"/><ellipse cx="426" cy="540" rx="60" ry="44" fill="url(#${colour})"/>
  </g>`;
}

export function chibiSheetSvg() {
  const nose = (c) => `<ellipse cx="313" cy="262" rx="22" ry="15" fill="${c}"/>`;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1254" height="1254" viewBox="0 0 1254 1254">
  <defs>${knit("bear", "#b07a4f")}${knit("bunny", "#f3e6f0")}${knit("cat", "#9aa5b8")}${knit("fox", "#f08c3c")}</defs>
  ${animal(0, 0, "bear", `<circle cx="190" cy="110" r="60" fill="url(#bear)"/><circle cx="436" cy="110" r="60" fill="url(#bear)"/>`, nose("#5a3825"))}
  ${animal(627, 0, "bunny", `<ellipse cx="250" cy="70" rx="40" ry="110" fill="url(#bunny)"/><ellipse cx="376" cy="70" rx="40" ry="110" fill="url(#bunny)"/>`, nose("#f28cb0"))}
  ${animal(0, 627, "cat", `<path d="M170 170 L200 40 L280 110 Z" fill="url(#cat)"/><path d="M456 170 L426 40 L346 110 Z" fill="url(#cat)"/>`, nose("#f28cb0"))}
  ${animal(627, 627, "fox", `<path d="M160 180 L190 30 L290 110 Z" fill="url(#fox)"/><path d="M466 180 L436 30 L336 110 Z" fill="url(#fox)"/>`, `<path d="M250 250 L313 300 L376 250 Z" fill="#fff4e6"/>${nose("#2b1d14")}`)}
</svg>`;
}

export function wingsSvg() {
  const feathers = (side) =>
    Array.from({ length: 6 }, (_, i) => {
      const x = 768 + side * (160 + i * 95);
      const hue = ["#ffd6e8", "#e5dbff", "#d0ebff", "#fff3bf", "#d3f9d8", "#ffe8cc"][i];
      return `<ellipse cx="${x}" cy="${430 + i * 36}" rx="120" ry="${300 - i * 28}" fill="${hue}" transform="rotate(${side * (30 + i * 8)} ${x} ${430 + i * 36})"/>`;
    }).join("");
  const star = (x, y, r) =>
    `<path d="M${x} ${y - r} L${x + r * 0.3} ${y - r * 0.3} L${x + r} ${y} L${x + r * 0.3} ${y + r * 0.3} L${x} ${y + r} L${x - r * 0.3} ${y + r * 0.3} L${x - r} ${y} L${x - r * 0.3} ${y - r * 0.3} Z" fill="#fff5b8"/>`;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1536" height="1024" viewBox="0 0 1536 1024">
  ${feathers(-1)}${feathers(1)}
  ${star(300, 180, 40)}${star(1240, 220, 34)}${star(420, 820, 28)}${star(1120, 840, 36)}${star(768, 140, 24)}
</svg>`;
}

// A standing plush body, 1024 x 1536, with a blank circular face where the
// viewer's picture goes.
function character(colour, extra) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1536" viewBox="0 0 1024 1536">
  <defs>${knit("body", colour)}</defs>
  ${extra}
  <ellipse cx="512" cy="1050" rx="330" ry="360" fill="url(#body)"/>
  <circle cx="512" cy="520" r="330" fill="url(#body)"/>
  <circle cx="512" cy="530" r="220" fill="#fbf3e4"/>
  <ellipse cx="330" cy="1420" rx="120" ry="80" fill="url(#body)"/><ellipse cx="694" cy="1420" rx="120" ry="80" fill="url(#body)"/>
</svg>`;
}

export const characterSvgs = {
  "forest-gremlin": character(
    "#5fa04e",
    `<path d="M230 330 L60 160 L300 250 Z" fill="#4b8a3c"/><path d="M794 330 L964 160 L724 250 Z" fill="#4b8a3c"/>`,
  ),
  "spark-plush": character(
    "#ffd43b",
    `<path d="M512 60 L560 200 L464 200 Z" fill="#fab005"/><path d="M360 110 L440 220 L340 230 Z" fill="#fab005"/><path d="M664 110 L584 220 L684 230 Z" fill="#fab005"/>`,
  ),
  "pastel-dragon": character(
    "#b9a7f5",
    `<path d="M200 900 C40 800 40 620 140 560 C150 700 230 780 300 820 Z" fill="#ffc6e2"/><path d="M824 900 C984 800 984 620 884 560 C874 700 794 780 724 820 Z" fill="#ffc6e2"/><path d="M420 210 L460 90 L500 200 M524 200 L564 90 L604 210" fill="#a5f0d8"/>`,
  ),
};

export function facadeSvg() {
  const lamps = [
    [-10.5, 24.5], [-7.5, 24.5], [-4.1, 24.5], [-0.2, 24.5], [3.8, 24.5], [7.6, 24.5], [11.6, 24.5],
    [-14.9, 18.4], [-14.9, 15], [-14.9, 11.5], [14.9, 18.4], [14.9, 15], [14.9, 11.5],
  ]
    // Facade units: 48 x 30 across the picture, centred at (0, 15).
    .map(([x, y]) => `<circle cx="${797 + (x * 1594) / 48}" cy="${493 - ((y - 15) * 986) / 30}" r="18" fill="#55ddff"/>`)
    .join("");
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1594" height="986" viewBox="0 0 1594 986">
  <defs>
    <linearGradient id="led" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#2b1055"/><stop offset="1" stop-color="#0b4f6c"/>
    </linearGradient>
  </defs>
  <g fill="none" stroke="#c9d2ff" stroke-width="10">
    <rect x="220" y="120" width="1154" height="760" rx="12"/>
    <path d="M220 200 L1374 200 M220 800 L1374 800"/>
  </g>
  <rect x="560" y="300" width="474" height="300" rx="10" fill="url(#led)" stroke="#ff61d6" stroke-width="8"/>
  <rect x="260" y="560" width="200" height="320" rx="12" fill="#14121f"/>
  <circle cx="360" cy="660" r="60" fill="#2d2a40"/><circle cx="360" cy="800" r="44" fill="#2d2a40"/>
  <rect x="1134" y="560" width="200" height="320" rx="12" fill="#14121f"/>
  <circle cx="1234" cy="660" r="60" fill="#2d2a40"/><circle cx="1234" cy="800" r="44" fill="#2d2a40"/>
  ${lamps}
</svg>`;
}
