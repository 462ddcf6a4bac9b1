// The studio's feature catalog: every card with its slug, feature key,
// texts per language, category, action, theme source, overlay kind and route.
import type { Language } from "../language";

export type { Language };
export type FeatureCategory = "interaction" | "community" | "studio" | "automation";
export type ThemeSource =
  | "chat"
  | "join"
  | "follower-alert"
  | "viewer-status"
  | "like-leaderboard"
  | "gift"
  | "gift-leaderboard"
  | "like"
  | "like-alert"
  | "branding"
  | "absen"
  | "placeholder";

export interface FeatureCard {
  slug: string;
  featureKey: string;
  title: Record<Language, string>;
  description: Record<Language, string>;
  category: FeatureCategory;
  action: "Tema" | "Pengaturan";
  themeSource?: ThemeSource;
  overlayKind?: string;
  route?: string;
  icon: string;
  iconTone: { background: string; foreground: string };
}

function card(
  slug: string,
  featureKey: string,
  title: string | [string, string],
  category: FeatureCategory,
  action: "Tema" | "Pengaturan",
  themeSource: ThemeSource | undefined,
  overlayKind: string | undefined,
  route: string | undefined,
  description: [string, string?],
  icon: string,
  tone: [string, string],
): FeatureCard {
  const [titleId, titleEn] = Array.isArray(title) ? title : [title, title];
  const [descriptionId, descriptionEn] = description;
  return {
    slug,
    featureKey,
    title: { id: titleId, en: titleEn },
    description: { id: descriptionId, en: descriptionEn ?? descriptionId },
    category,
    action,
    themeSource,
    overlayKind,
    route,
    icon,
    iconTone: { background: tone[0], foreground: tone[1] },
  };
}

export const visibleFeatureCards: readonly FeatureCard[] = [
  card("chat-box", "live-chat", "Live Chat", "interaction", "Tema", "chat", "chat", "/overlay/chat", [
    "Menampilkan chat penonton secara real-time dengan berbagai tema menarik.",
    "Show viewer chat in real time with fun theme styles.",
  ], "message-circle", ["#1b3559", "#82b8ff"]),
  card("join-info", "welcome-alert", "Welcome Alert", "interaction", "Tema", "join", "join", "/overlay/join", [
    "Sambut setiap penonton yang baru bergabung ke livestream.",
    "Welcome every viewer who just joined the livestream.",
  ], "user-plus", ["#174437", "#6fe09b"]),
  card("follow-alert", "follow-notice", "Follow Notice", "interaction", "Tema", "follower-alert", undefined, "/overlay/follow/alert", [
    "Tampilkan notifikasi saat ada penonton yang mulai mengikuti akun Anda.",
    "Show a notice when a viewer starts following you.",
  ], "bell", ["#342755", "#c99cff"]),
  card("viewer-counter", "live-analytics", "Live Analytics", "community", "Tema", "viewer-status", "viewer-status", "/overlay/viewer/status", [
    "Pantau statistik livestream dan aktivitas penonton secara langsung.",
    "Track live stats and viewer activity as it happens.",
  ], "bar-chart", ["#173849", "#62d7f0"]),
  card("like-leaderboard", "like-leaderboard", "Like Leaderboard", "community", "Tema", "like-leaderboard", "like-leaderboard", "/overlay/like/leaderboard", [
    "Tampilkan peringkat penonton berdasarkan jumlah like.",
    "Rank viewers by live likes.",
  ], "trophy", ["#3f2b5f", "#ffd65c"]),
  card("chat-highlight", "featured-chat", "Featured Chat", "interaction", "Tema", "chat", "highlight", "/overlay/chat", [
    "Sorot chat pilihan agar menjadi pusat perhatian seluruh penonton.",
    "Highlight selected chats so everyone notices them.",
  ], "highlighter", ["#302a55", "#c99cff"]),
  card("gift-alert", "gift-showcase", "Gift Showcase", "interaction", "Tema", "gift", "gift", "/overlay/gift/alert", [
    "Tampilkan setiap gift dengan animasi spesial yang memukau.",
    "Show every gift with a special animation that pops.",
  ], "gift", ["#4a3425", "#ffb15f"]),
  card("gift-leaderboard", "gift-leaderboard", "Gift Leaderboard", "community", "Tema", "gift-leaderboard", "gift-leaderboard", "/overlay/gift/leaderboard", [
    "Tampilkan ranking gift dengan Gifter Gallery dan tema leaderboard premium.",
    "Show gift rankings with Gifter Gallery and premium leaderboard themes.",
  ], "trophy", ["#4a3425", "#ffd65c"]),
  card("like-scatter", "heart-effects", "Heart Effects", "interaction", "Tema", "like", "like", "/overlay/like/scatter", [
    "Hadirkan animasi love yang meriah untuk membuat livestream lebih hidup.",
    "Bring lively heart animations to make your stream feel alive.",
  ], "heart", ["#4a263d", "#ff85bd"]),
  card("like-alert", "like-notification", "Like Notification", "interaction", "Tema", "like-alert", "like-alert", "/overlay/like/alert", [
    "Berikan apresiasi setiap kali penonton mengirimkan like.",
    "Give a little shoutout whenever viewers send likes.",
  ], "thumbs-up", ["#4a263d", "#ff85bd"]),
  card("game-interactive", "game-interactive", "Game Interactive", "interaction", "Pengaturan", undefined, undefined, "/overlay/game/interactive", [
    "Tambahkan overlay game interaktif untuk melibatkan penonton saat live.",
    "Add interactive game overlays to involve viewers during your stream.",
  ], "gamepad", ["#1d3554", "#7cd7ff"]),
  card("gift-stage-interactive", "gift-stage", "Gift Stage", "interaction", "Pengaturan", undefined, undefined, "/overlay/gift/stage", [
    "Setiap penonton tampil sebagai karakter di kerumunan, top 3 gifter naik panggung.",
  ], "users", ["#3a2050", "#e29bff"]),
  card("branding-focus", "brand-showcase", "Brand Showcase", "studio", "Tema", "branding", "branding", "/overlay/branding/focus", [
    "Tampilkan nama, slogan, atau identitas brand dengan animasi elegan.",
    "Show your name, slogan, or brand identity with clean animation.",
  ], "badge", ["#443b28", "#ffd65c"]),
  card("static-overlay", "media-overlay", "Media Overlay", "studio", "Pengaturan", undefined, "static", "/overlay/static", [
    "Tambahkan gambar, video, GIF, atau elemen visual ke dalam livestream.",
    "Add images, videos, GIFs, or visual elements to your stream.",
  ], "image", ["#1e3a5f", "#8fd0ff"]),
  card("dock-chat", "chat-dock", "Chat DOCK", "studio", "Pengaturan", undefined, "dock", "/dock-control", [
    "Versi chat minimalis yang hemat ruang namun tetap mudah dibaca.",
    "A compact chat view that saves space but stays readable.",
  ], "panel-right", ["#1d3554", "#82b8ff"]),
  card("youtube-playlist", "youtube-playlist", "YouTube Playlist", "studio", "Pengaturan", undefined, "youtube", "/overlay/youtube/player", [
    "Atur request lagu dari comment play + judul dan tampilkan playlist YouTube.",
    "Configure play + song-title requests and show the YouTube playlist overlay.",
  ], "music", ["#4b3037", "#ff8a8a"]),
  card("song-request-playlist", "song-request-playlist", ["Playlist Request Karaoke", "Karaoke Request Playlist"], "studio", "Pengaturan", undefined, undefined, "/overlay/song-request", [
    "Catat request lagu dari komentar, kelola antrean karaoke, dan tampilkan di OBS.",
    "Collect song requests from comments, manage the karaoke queue, and show it in OBS.",
  ], "list-music", ["#3b2857", "#d7a8ff"]),
  card("obs-trigger", "obs-trigger", "OBS Trigger", "automation", "Pengaturan", undefined, undefined, undefined, [
    "Hubungkan event livestream dengan aksi otomatis di OBS maupun Tiktok Studio.",
    "Connect livestream events to automatic actions in OBS or Tiktok Studio.",
  ], "obs", ["#333849", "#b6bdcc"]),
  card("notif-sound-alert", "notif-sound-alert", "Notif", "automation", "Pengaturan", undefined, undefined, undefined, [
    "Atur sound alert untuk follow, share, gift, dan like dari MyInstants.",
  ], "volume", ["#3d2c55", "#ffd65c"]),
  card("absen-heart-me", "heart-check-in", "Heart Check-In", "interaction", "Tema", "absen", "absen", "/overlay/chat/absen-alert", [
    "Jadikan love sebagai cara unik penonton untuk melakukan absen.",
    "Turn hearts into a cute way for viewers to check in.",
  ], "circle-check", ["#4a263d", "#ff85bd"]),
  card("superfan-overlay", "superfan-hub", "Superfan Hub", "community", "Tema", "absen", "absen", "/overlay/superfan", [
    "Berikan penghargaan khusus untuk penggemar dan supporter paling loyal.",
    "Give special love to your most loyal fans and supporters.",
  ], "crown", ["#3b2c55", "#d4a7ff"]),
  card("dashboard-help", "help-center", "Help Center", "automation", "Pengaturan", undefined, undefined, undefined, [
    "Akses panduan, dokumentasi, FAQ, dan solusi untuk setiap kendala.",
    "Find guides, docs, FAQs, and quick fixes when you need help.",
  ], "circle-help", ["#2c3641", "#b6bdcc"]),
];

export interface CategorySection {
  id: FeatureCategory;
  icon: string;
}

export const featureCategorySections: readonly CategorySection[] = [
  { id: "interaction", icon: "💬" },
  { id: "community", icon: "👑" },
  { id: "studio", icon: "🎨" },
  { id: "automation", icon: "⚡" },
];

export const categoryText: Record<FeatureCategory, { title: Record<Language, string>; description: Record<Language, string> }> = {
  interaction: {
    title: { id: "Interaction", en: "Interaction" },
    description: { id: "Overlay interaksi penonton secara real-time.", en: "Real-time overlays for audience interaction." },
  },
  community: {
    title: { id: "Community", en: "Community" },
    description: { id: "Penghargaan untuk penonton dan supporter terbaik.", en: "Reward your best viewers and loyal supporters." },
  },
  studio: {
    title: { id: "Overlay Studio", en: "Overlay Studio" },
    description: {
      id: "Personalisasi tampilan livestream sesuai identitas Anda.",
      en: "Customize your live look to match your identity.",
    },
  },
  automation: {
    title: { id: "Automation", en: "Automation" },
    description: { id: "Otomatiskan aksi agar live berjalan lebih praktis.", en: "Automate actions so your live runs smoother." },
  },
};

export function getFeatureTitle(feature: FeatureCard, language: Language): string {
  return feature.title[language] ?? feature.title.id;
}

export function getFeatureDescription(feature: FeatureCard, language: Language): string {
  return feature.description[language] ?? feature.description.id;
}

/** The card with its title and description in the given language. */
export function localizeFeature(feature: FeatureCard, language: Language): FeatureCard & { localTitle: string; localDescription: string } {
  return { ...feature, localTitle: getFeatureTitle(feature, language), localDescription: getFeatureDescription(feature, language) };
}

const keyBySlug = new Map(visibleFeatureCards.map((c) => [c.slug, c.featureKey]));

export function featureKeyFromSlug(slug: string): string | undefined {
  return keyBySlug.get(slug);
}

export function getThemeSource(feature: Pick<FeatureCard, "themeSource">): ThemeSource {
  return feature.themeSource ?? "placeholder";
}
