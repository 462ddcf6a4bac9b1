// Themes of the other overlays (welcome alert, follower alert, gift showcase)
// as the studio lists them and the renderers draw them.

export interface CatalogTheme {
  id: string;
  name: string;
  description: string;
}

export interface GiftAlertTheme extends CatalogTheme {
  accent: string;
  layout: "list" | "single";
}

export const joinTemplates: readonly CatalogTheme[] = [
  { id: "glass", name: "Glass Float", description: "Soft transparent bubble with clean stream styling." },
  { id: "neon", name: "Neon Beam", description: "Bright accent line and glow for energetic live rooms." },
  { id: "sticker", name: "Sticker Pop", description: "Playful badge-like card with bold readable text." },
  { id: "join-card", name: "Join Card", description: "Rectangle 14px dengan level badge, username, dan status join." },
];

export const followerAlertThemes: readonly CatalogTheme[] = [
  { id: "minimal-purple", name: "Minimal Purple", description: "Clean white banner with purple avatar ring and heart." },
  { id: "kawaii-yellow", name: "Kawaii Yellow", description: "Yellow sticker banner with stars and balloon accent." },
  { id: "dark-glass-heart", name: "Dark Glass Heart", description: "Dark glossy banner with neon heart accent." },
  { id: "pink-ribbon", name: "Pink Ribbon", description: "Pink decorative ribbon with soft kawaii styling." },
  { id: "pastel-gradient", name: "Pastel Gradient", description: "Pastel purple-blue banner with follower icon." },
];

export const giftAlertThemes: readonly GiftAlertTheme[] = [
  {
    id: "premium-neon-banner",
    name: "Premium Neon Banner",
    accent: "#ffb11f",
    layout: "list",
    description: "Banner gift neon dengan avatar ring, gift besar, dan combo count.",
  },
  {
    id: "crystal-long-bar",
    name: "Crystal Long Bar",
    accent: "#5eead4",
    layout: "list",
    description: "Glass banner panjang dengan gift dan counter terang.",
  },
  {
    id: "arcade-tall-card",
    name: "Arcade Tall Card",
    accent: "#fb7185",
    layout: "single",
    description: "Rectangle tinggi bergaya arcade dengan gift di tengah.",
  },
  {
    id: "soft-kawaii-ticket",
    name: "Soft Kawaii Ticket",
    accent: "#f9a8d4",
    layout: "list",
    description: "Ticket pastel sederhana dengan avatar dan badge lembut.",
  },
  {
    id: "dark-gold-plate",
    name: "Dark Gold Plate",
    accent: "#facc15",
    layout: "list",
    description: "Plate gelap premium dengan aksen gold dan count kuat.",
  },
  {
    id: "golden-thankyou-showcase",
    name: "Golden Thank You Showcase",
    accent: "#f7c948",
    layout: "single",
    description: "Kartu showcase emas mewah: crown, wing kristal, plate nama, dan confetti loop.",
  },
];
