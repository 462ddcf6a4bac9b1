// The gift pictures the native gift catalog points at: 168 x 168 drawings,
// one small scene per gift, on a transparent background.
const heart = (x, y, s, fill) =>
  `<path transform="translate(${x} ${y}) scale(${s})" d="M0 -14 C-8 -30 -34 -26 -34 -6 C-34 10 -14 22 0 34 C14 22 34 10 34 -6 C34 -26 8 -30 0 -14 Z" fill="${fill}"/>`;

const rose = (petal, dark) => `
  <path d="M84 96 C82 120 86 140 84 160" stroke="#2f9e44" stroke-width="8" fill="none" stroke-linecap="round"/>
  <path d="M84 132 C64 120 54 126 48 134 C62 142 74 140 84 132 Z" fill="#40c057"/>
  <circle cx="84" cy="66" r="38" fill="${petal}"/>
  <path d="M60 60 C70 40 98 40 108 60 C100 52 70 52 60 60 Z" fill="${dark}"/>
  <path d="M66 74 C76 90 92 90 102 74 C92 82 76 82 66 74 Z" fill="${dark}"/>
  <circle cx="84" cy="64" r="12" fill="${dark}"/>`;

export const giftIcons = {
  rose: rose("#ff3b5c", "#c2185b"),
  rosa: rose("#ff8fb1", "#e64980"),
  blow_a_kiss: `
  <ellipse cx="70" cy="84" rx="44" ry="30" fill="#ff2d6f"/>
  <path d="M28 84 C48 74 92 74 112 84 C92 92 48 92 28 84 Z" fill="#b3124a"/>
  ${heart(128, 44, 0.7, "#ff6b9a")}`,
  bubblegum: `
  <circle cx="84" cy="80" r="54" fill="#ff9ad5"/>
  <ellipse cx="66" cy="60" rx="16" ry="10" fill="#ffffff" opacity="0.6"/>
  <path d="M60 130 C72 146 96 146 108 130" stroke="#d6336c" stroke-width="8" fill="none" stroke-linecap="round"/>`,
  community_heart: `
  ${heart(84, 84, 1.9, "#ff4d6d")}
  <circle cx="62" cy="82" r="10" fill="#ffffff"/><circle cx="84" cy="74" r="10" fill="#ffffff"/><circle cx="106" cy="82" r="10" fill="#ffffff"/>`,
  doughnut: `
  <circle cx="84" cy="84" r="60" fill="#d9a066"/>
  <circle cx="84" cy="84" r="52" fill="#ff7eb6"/>
  <circle cx="84" cy="84" r="20" fill="#d9a066"/><circle cx="84" cy="84" r="15" fill="none"/>
  <g stroke-width="6" stroke-linecap="round">
    <path d="M60 50 l8 4" stroke="#ffe066"/><path d="M110 56 l-4 8" stroke="#74c0fc"/>
    <path d="M116 100 l-8 4" stroke="#ffffff"/><path d="M58 112 l6 -6" stroke="#69db7c"/>
  </g>`,
  finger_heart: `
  <path d="M50 140 C40 110 56 80 72 70 L92 50 C100 42 112 52 104 62 L96 74 C112 76 116 96 100 104 L80 140 Z" fill="#ffc9a3"/>
  ${heart(124, 40, 0.6, "#ff2d55")}`,
  hat_and_mustache: `
  <rect x="46" y="28" width="76" height="62" rx="8" fill="#343a40"/>
  <rect x="26" y="84" width="116" height="14" rx="7" fill="#212529"/>
  <rect x="46" y="70" width="76" height="10" fill="#e03131"/>
  <path d="M84 120 C70 108 44 112 36 130 C56 126 70 132 84 126 C98 132 112 126 132 130 C124 112 98 108 84 120 Z" fill="#212529"/>`,
  heart_me: `
  ${heart(84, 86, 2.1, "#e8590c")}
  ${heart(84, 86, 1.3, "#ff922b")}`,
  ice_cream_cone: `
  <path d="M54 84 L84 156 L114 84 Z" fill="#f0b45c"/>
  <path d="M62 96 L106 96 M70 116 L98 116" stroke="#c98a2c" stroke-width="4"/>
  <circle cx="84" cy="62" r="34" fill="#ffc9de"/>
  <circle cx="84" cy="30" r="8" fill="#e03131"/>`,
  mystery_mask: `
  <path d="M24 70 C40 50 70 56 84 66 C98 56 128 50 144 70 C140 104 112 116 84 98 C56 116 28 104 24 70 Z" fill="#7048e8"/>
  <ellipse cx="58" cy="80" rx="14" ry="9" fill="#1b1035"/><ellipse cx="110" cy="80" rx="14" ry="9" fill="#1b1035"/>
  <path d="M76 124 C76 112 96 112 96 124 C96 132 86 132 86 140" stroke="#ffd43b" stroke-width="7" fill="none" stroke-linecap="round"/>
  <circle cx="86" cy="154" r="4" fill="#ffd43b"/>`,
  popular_vote: `
  <rect x="36" y="70" width="96" height="76" rx="10" fill="#4dabf7"/>
  <rect x="60" y="30" width="48" height="56" rx="4" fill="#ffffff"/>
  <path d="M70 58 l10 10 l20 -22" stroke="#40c057" stroke-width="8" fill="none" stroke-linecap="round"/>
  <rect x="50" y="86" width="68" height="8" rx="4" fill="#1864ab"/>`,
  side_by_side: `
  <circle cx="60" cy="64" r="22" fill="#ffd8a8"/><circle cx="108" cy="64" r="22" fill="#ffc9a3"/>
  <path d="M28 140 C30 104 90 104 92 140 Z" fill="#4dabf7"/><path d="M76 140 C78 104 138 104 140 140 Z" fill="#f783ac"/>
  ${heart(84, 36, 0.45, "#ff2d55")}`,
  sweet_flutter: `
  <path d="M84 84 C60 40 20 50 28 84 C34 108 66 104 84 84 Z" fill="#b197fc"/>
  <path d="M84 84 C108 40 148 50 140 84 C134 108 102 104 84 84 Z" fill="#faa2c1"/>
  <path d="M84 84 C70 110 48 130 56 140 C70 140 80 116 84 84 Z" fill="#91a7ff"/>
  <path d="M84 84 C98 110 120 130 112 140 C98 140 88 116 84 84 Z" fill="#ffa8a8"/>
  <rect x="80" y="60" width="8" height="60" rx="4" fill="#343a40"/>`,
  whale_diving: `
  <path d="M20 118 C30 84 70 70 104 80 C128 86 140 70 150 54 C152 74 146 90 136 98 C130 120 100 134 64 134 C40 134 26 128 20 118 Z" fill="#339af0"/>
  <path d="M30 122 C60 130 100 128 126 110" stroke="#d0ebff" stroke-width="6" fill="none"/>
  <circle cx="50" cy="106" r="5" fill="#0b3d6b"/>
  <path d="M40 146 q12 -8 24 0 t24 0 t24 0 t24 0" stroke="#74c0fc" stroke-width="5" fill="none"/>`,
};

export function giftIconSvg(body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="168" height="168" viewBox="0 0 168 168">${body}</svg>`;
}
