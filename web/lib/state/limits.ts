// Limits, id lists and font stacks that the editors and the renderers share,
// so that both clamp and fall back to the same values.

export const absenGreetingTextMaxCharacters = 40;
export const absenConfirmTextMaxCharacters = 40;
export const brandingFocusFontSizeMin = 24;
export const brandingFocusFontSizeMax = 160;
export const brandingFocusMaxCharacters = 25;
export const followerAlertDisplaySecondsMin = 1;
export const followerAlertDisplaySecondsMax = 30;
export const followerAlertFontSizeMin = 12;
export const followerAlertFontSizeMax = 42;
export const followerAlertMessageMaxCharacters = 48;
export const joinCanvasListSizeMin = 320;
export const joinCanvasListSizeMax = 3840;
export const joinCanvasListWidthDefault = 1080;
export const joinCanvasListHeightDefault = 1920;
export const joinStatusTextMaxCharacters = 32;
export const likeAlertDisplaySecondsMin = 1;
export const likeAlertDisplaySecondsMax = 30;
export const likeAlertHeadlineFontSizeMin = 18;
export const likeAlertHeadlineFontSizeMax = 70;
export const likeAlertHeadlineFontSizeDefault = 38;
export const likeAlertHeadlineMaxCharacters = 32;
export const likeAlertMaxMilestones = 5;
export const likeScatterAutoIntervalMin = 0.8;
export const likeScatterAutoIntervalMax = 60;
export const likeScatterAutoLikeCountMin = 1;
export const likeScatterAutoLikeCountMax = 50;

export const followerAlertThemeIds = [
  "minimal-purple",
  "kawaii-yellow",
  "dark-glass-heart",
  "pink-ribbon",
  "pastel-gradient",
] as const;
export const followerAlertAnimations = ["slide-right", "slide-up", "fade-in", "pop", "scatter"] as const;
export const giftAlertThemeIds = [
  "premium-neon-banner",
  "crystal-long-bar",
  "arcade-tall-card",
  "soft-kawaii-ticket",
  "dark-gold-plate",
  "golden-thankyou-showcase",
] as const;
export const giftBoardThemeIds = [
  "gift-award-list",
  "neon-gift-board",
  "glass-gifter-list",
  "gifter-champion-stack",
  "compact-gift-scoreboard",
  "gift-royal-stage",
] as const;
export const likeBoardThemeIds = [
  "liker-gallery",
  "liker-orbit",
  "like-royal-stage",
  "like-award-list",
  "neon-like-board",
  "glass-liker-list",
  "liker-champion-stack",
  "compact-like-scoreboard",
] as const;
export const likeAlertThemeIds = [
  "glow-heart",
  "neon-streak",
  "gold-classic",
  "diamond-shine",
  "minimal-soft",
  "pop-confetti",
] as const;
export const likeAlertAnimations = [
  "popup",
  "floatingBubbles",
  "rain",
  "confetti",
  "avatar",
  "neonCyber",
  "meteorShower",
  "avatarRain",
  "fireworks",
  "supernova",
] as const;
export const likeAlertTextMotions = ["float-wobble", "bounce-pop", "wave-char"] as const;
export const likeAlertConfettiStyles = ["burst", "rain", "float", "supernova", "scatter", "meteor"] as const;
export const viewerStatusThemeIds = [
  "rounded-card",
  "compact-pill",
  "broadcast-bar",
  "neon-capsule",
  "stacked-hud",
  "ticket-analytics",
  "data-pods",
] as const;
export const joinAnimations = [
  "floating-animation-horizontal",
  "floating-bubble-list",
  "slide-right",
  "scatter",
  "scatter-multi",
  "confetti",
  "confetti-multi",
  "meteor-shower",
  "meteor-shower-multi",
  "supernova",
  "supernova-multi",
  "right-in-right-out",
  "left-in-left-out",
  "right-in-left-out",
  "left-in-right-out",
  "slide-up",
  "fade-in",
  "rain-effect",
  "random-flicker-pop",
] as const;

export type LikeAlertThemeId = (typeof likeAlertThemeIds)[number];
export type LikeAlertAnimation = (typeof likeAlertAnimations)[number];

export interface FontChoice {
  label: string;
  value: string;
}

export const brandingFocusFontFamilies: readonly FontChoice[] = [
  { label: "Inter", value: "Inter, Arial, sans-serif" },
  { label: "Arial", value: "Arial, Helvetica, sans-serif" },
  { label: "Impact", value: "Impact, Haettenschweiler, 'Arial Narrow Bold', sans-serif" },
  { label: "Georgia", value: "Georgia, 'Times New Roman', serif" },
  { label: "Times", value: "'Times New Roman', Times, serif" },
  { label: "Trebuchet", value: "'Trebuchet MS', Arial, sans-serif" },
  { label: "Verdana", value: "Verdana, Geneva, sans-serif" },
  { label: "Monospace", value: "'Courier New', Courier, monospace" },
];
export const brandingFocusFontFamilyValues: ReadonlySet<string> = new Set(brandingFocusFontFamilies.map((f) => f.value));

export const youtubePlaylistFontFamilies: readonly FontChoice[] = [
  { label: "More Sugar", value: '"More Sugar", "Grandstander", "Comic Sans MS", cursive' },
  ...brandingFocusFontFamilies.filter((f) => f.label !== "Times"),
];

export interface FieldLabel {
  key: "username" | "message" | "avatar" | "badgeLevelUser" | "time" | "likeCount" | "giftCount";
  label: string;
  token: string;
}

export const chatFieldLabels: readonly FieldLabel[] = [
  { key: "username", label: "Username", token: "{{username}}" },
  { key: "message", label: "Message", token: "{{message}}" },
  { key: "avatar", label: "Avatar", token: "{{avatar}}" },
  { key: "badgeLevelUser", label: "Show Badge Level", token: "{{badgeLevelUser}}" },
  { key: "time", label: "Time", token: "{{time}}" },
  { key: "likeCount", label: "Like Count", token: "{{likeCount}}" },
  { key: "giftCount", label: "Gift Count", token: "{{giftCount}}" },
];
export const joinFieldLabels: readonly FieldLabel[] = chatFieldLabels.slice(0, 4);
