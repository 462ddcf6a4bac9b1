// Theme lists of the studio's theme picker that are not chat, welcome, follow
// or gift showcase themes (those live with the themes themselves).
export interface ThemeListEntry {
  id: string;
  name: string;
  description: string;
  accent: string;
}

const entry = (id: string, name: string, description: string, accent: string): ThemeListEntry => ({
  id,
  name,
  description,
  accent,
});

/** Swatch colours for lists that carry none of their own. */
export const accents = ["#FFD21A", "#ff4f8b", "#44f0a3", "#a855f7", "#f8c471"] as const;

export const placeholderThemes: readonly ThemeListEntry[] = [
  entry("dynamic-island", "Dynamic Island", "iOS UI", "#FFD21A"),
  entry("special-roblox", "Special Roblox", "Game", "#44f0a3"),
  entry("gaming-mood", "Gaming Mood", "Gaming Cyber Purple", "#a855f7"),
  entry("paper-note", "Paper Note", "Vintage Paper", "#f8c471"),
  entry("neon-cyber", "Neon Cyber", "Futuristic", "#22d3ee"),
];

export const brandingFocusThemes: readonly ThemeListEntry[] = [
  entry("fade", "Fade", "Clean per-character fade for quiet brand messages.", "#FFD21A"),
  entry("blur", "Blur", "Soft focus reveal with a matching blur exit.", "#8ee7ff"),
  entry("slide-up", "Slide Up", "Text rises into focus and exits upward.", "#44f0a3"),
  entry("slide-down", "Slide Down", "Text drops into focus and exits downward.", "#ff9bd1"),
  entry("scale", "Scale", "Subtle zoom in with a broadcast-style scale exit.", "#a855f7"),
  entry("pop", "Pop", "Punchy entrance for short calls-to-action.", "#ff4f8b"),
  entry("blur-slide", "Blur Slide", "Motion plus focus shift for high-energy branding.", "#ff6b35"),
  entry("scrolling-text", "Scrolling Text", "List text berputar vertikal seperti roda tanpa henti.", "#22d3ee"),
  entry("searchbar-write", "Searchbar Write", "Searchbar pill dengan text typing lalu erase ke antrean berikutnya.", "#8ee7ff"),
  entry("slot-machine-text", "Slot Machine Text", "Huruf random seperti reel slot lalu berhenti jadi teks asli.", "#facc15"),
];

export const viewerStatusThemes: readonly ThemeListEntry[] = [
  entry("rounded-card", "Rounded Status Card", "Card rounded 14 berisi REC, viewer aktif, dan total live.", "#ff415f"),
  entry("compact-pill", "Compact Live Pill", "Pill glass ringkas untuk status live dan jumlah viewer.", "#60a5fa"),
  entry("broadcast-bar", "Broadcast Control Bar", "Bar horizontal ala panel kontrol siaran TV premium.", "#ff3158"),
  entry("neon-capsule", "Neon Capsule Split", "Pill panjang dengan glow bawah cyan/violet/kuning.", "#22d3ee"),
  entry("stacked-hud", "Stacked Mini HUD", "Card vertical ringkas, cocok untuk pojok overlay vertikal.", "#8b5cf6"),
  entry("ticket-analytics", "Premium Ticket Analytics", "Bentuk tiket event/live pass dengan potongan lingkaran.", "#ffd21a"),
  entry("data-pods", "Floating Data Pods", "Tiga pod terpisah yang mengambang, ringan dan modern.", "#44f0a3"),
];

export const leaderboardLikeThemes: readonly ThemeListEntry[] = [
  entry("liker-gallery", "Liker Gallery", "Top 5 liker dalam frame premium yang bergerak halus dan mengikuti ranking like.", "#f7c948"),
  entry("liker-orbit", "Liker Orbit", "Avatar liker menjadi bubble hidup yang floating dan membesar sesuai akumulasi like.", "#54d8ff"),
  entry("like-royal-stage", "Like Royal Stage", "Stage podium like dengan avatar, nama, dan total like.", "#f97316"),
  entry("like-award-list", "Like Award List", "List top 10 liker dengan award khusus rank 1 sampai 3.", "#fb923c"),
  entry("neon-like-board", "Neon Like Board", "Board like neon dengan highlight liker teratas.", "#e879f9"),
  entry("glass-liker-list", "Glass Liker List", "Leaderboard like glass yang bersih dan premium.", "#fde68a"),
  entry("liker-champion-stack", "Liker Champion Stack", "Top 3 liker besar, rank lain menjadi stack list.", "#f43f5e"),
  entry("compact-like-scoreboard", "Compact Like Scoreboard", "Scoreboard like padat untuk banyak ranking.", "#c084fc"),
];

export const giftLeaderboardThemes: readonly ThemeListEntry[] = [
  entry("gifter-gallery", "Gifter Gallery", "Top 5 gifter dalam frame premium yang bergerak halus dan mengikuti ranking gift.", "#f7c948"),
  entry("gifter-orbit", "Gifter Orbit", "Avatar gifter menjadi bubble hidup yang floating dan membesar sesuai akumulasi gift.", "#54d8ff"),
  entry("gift-royal-stage", "Gift Royal Stage", "Stage podium gift dengan avatar, nama, dan total gift.", "#f97316"),
  entry("gift-award-list", "Gift Award List", "List top 10 gifter dengan award khusus rank 1 sampai 3.", "#fb923c"),
  entry("neon-gift-board", "Neon Gift Board", "Board gift neon dengan highlight gifter teratas.", "#e879f9"),
  entry("glass-gifter-list", "Glass Gifter List", "Leaderboard gift glass yang bersih dan premium.", "#fde68a"),
  entry("gifter-champion-stack", "Gifter Champion Stack", "Top 3 gifter besar, rank lain menjadi stack list.", "#f43f5e"),
  entry("compact-gift-scoreboard", "Compact Gift Scoreboard", "Scoreboard gift padat untuk banyak ranking.", "#c084fc"),
];

export const likeAlertThemes: readonly ThemeListEntry[] = [
  entry("glow-heart", "Glow Heart", "Card gelap dengan ring avatar pink menyala dan heart glow.", "#ff5f96"),
  entry("neon-streak", "Neon Streak", "Card neon biru-ungu dengan angka like gradient dan ikon jempol.", "#8b6bff"),
  entry("gold-classic", "Gold Classic", "Card premium gold dengan mahkota di avatar dan ranting laurel.", "#ffd21a"),
  entry("diamond-shine", "Diamond Shine", "Frame avatar berbentuk diamond dengan aksen kristal biru-putih.", "#7fd8ff"),
  entry("minimal-soft", "Minimal Soft", "Card terang pastel pink, simpel dan lembut untuk like kecil.", "#ff8fab"),
  entry("pop-confetti", "Pop Confetti", "Card ungu meriah dengan confetti dan ikon party popper.", "#ffd21a"),
];

export const absenThemes: readonly ThemeListEntry[] = [
  entry("purple-pill", "Purple Pill", "Avatar naik, love oren, teks sudah absen.", "#7d31ff"),
  entry("kawaii-hadir", "Kawaii Hadir", "Bubble kuning, avatar besar, bunny, dan confetti.", "#FFD21A"),
  entry("card-absent", "Card Absent", "Board sticker, paper note, pin, tape, dan doodle.", "#d89b53"),
  entry("neon-cyber-purple", "Neon Cyber Ungu", "Frame octagon neon ungu, avatar glow, heart outline.", "#b46bff"),
  entry("neon-cyber-cyan", "Neon Cyber Cyan", "Frame neon cyan-pink, avatar glow, heart outline pink.", "#46e2ff"),
  entry("glass-hologram", "Glass Hologram", "Panel kaca blur, bubble mengambang, heart outline ungu.", "#b8a0ff"),
  entry("gold-crown-vip", "Gold Crown VIP", "Avatar mahkota emas, confetti, heart emas.", "#f1c265"),
  entry("laurel-wreath", "Laurel Wreath", "Pill krem elegan dengan wreath emas dan heart solid emas.", "#e8b64a"),
  entry("hex-tech-green", "Hex Tech Hijau", "Frame hex neon hijau, teks monospace, heart pixel.", "#39ffb0"),
  entry("comic-pop-art", "Comic Pop-Art", "Burst comic halftone, teks tebal, heart oren.", "#ff4d1f"),
];

export const likeThemes: readonly ThemeListEntry[] = [
  entry("love-float", "Love Scatter", "Scatter hearts floating upward on live likes.", "#ff4f8b"),
  entry("love-float-pixi", "Love Float", "Canvas-powered floating hearts for smoother busy lives.", "#ff6b9d"),
  entry("tiktok-original-hearts", "TikTok Love", "Canvas hearts float up from the lower right, just like on TikTok.", "#ff2d55"),
];
