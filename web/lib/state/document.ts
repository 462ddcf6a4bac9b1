// The app state document: one settings document per session that every page
// works on. The native side stores it whole; its layout and defaults are ours.
import { defaultAutomationConfig, type AutomationConfig } from "../automation/automation-config";
import { defaultGameInteractiveOverlay, type GameInteractiveOverlay } from "../game/game-settings";
import type { GiftShowcaseRolesConfig } from "../gift-rules/gift-showcase-roles";
import { builtInThemes } from "../themes/chat-themes";
import { youtubePlaylistFontFamilies } from "./limits";

export const currentSchemaVersion = 5;

export interface EventTriggerSet {
  message: boolean;
  like: boolean;
  gift: boolean;
  follow: boolean;
  share: boolean;
}

export interface ChatFieldVisibilitySettings {
  username: boolean;
  message: boolean;
  avatar: boolean;
  badgeLevelUser: boolean;
  time: boolean;
  likeCount: boolean;
  giftCount: boolean;
}

export interface ChatOverlaySettings {
  id: string;
  name: string;
  themeId: string;
  layout: "vertical" | "horizontal";
  verticalDirection: "bottom-to-top" | "top-to-bottom";
  horizontalDirection: "left-to-right" | "right-to-left";
  maxMessages: number;
  visibilitySeconds: number;
  fontFamily: string;
  fontSize: number;
  fontWeight: number;
  fontColor: string;
  usernameColor: string;
  nameColor: string;
  messageColor: string;
  textGlow: boolean;
  shadow: boolean;
  edgeFade: boolean;
  motionPreset: "standard";
  animationIn: string;
  animationOut: string;
  idleHideSeconds: number;
  idleHideAnimation: string;
  customHtml: string;
  customCss: string;
  useCustomTheme: boolean;
  visibleFields: ChatFieldVisibilitySettings;
  highlightTriggers: EventTriggerSet;
  eventTriggers: EventTriggerSet;
}

export interface LikeAlertMilestone {
  id: string;
  minLikes: number;
  themeId: string;
  animation: string;
}

export interface StaticOverlayItem {
  id: string;
  name: string;
  enabled: boolean;
  assetKind: "image" | "gif" | "lottie";
  sourceMode: "local-path" | "url";
  sourcePath: string;
  sourceUrl: string;
  fit: "contain" | "cover" | "fill";
  position: string;
  width: number;
  height: number;
  opacity: number;
  loop: boolean;
  backgroundTransparent: boolean;
}

export interface GiftStageGiftRule {
  id: string;
  giftId: string;
  giftName: string;
  actions: string[];
}

export interface GiftStageOverlay {
  id: string;
  name: string;
  themeId: "neon-crowd";
  characterTheme: string;
  maxCrowd: number;
  wingMinGiftValue: number;
  giftRules: GiftStageGiftRule[];
  showStageLights: boolean;
  showConfetti: boolean;
}

export interface AppStateDocument {
  schemaVersion: number;
  tiktok: { mode: string; username: string; poolingInterval: number; status: string };
  overlays: ChatOverlaySettings[];
  dockChatOverlay: { id: string; name: string; autoShowHighlight: boolean; eventTriggers: EventTriggerSet };
  joinOverlay: {
    id: string;
    name: string;
    templateId: string;
    animation: string;
    particleDurationSeconds: number;
    maxParticles: number;
    canvasListWidth: number;
    canvasListHeight: number;
    messageTemplate: string;
    statusText: string;
    fontSize: number;
    showAvatar: boolean;
    showUsername: boolean;
    visibleFields: { username: boolean; message: boolean; avatar: boolean; badgeLevelUser: boolean; time: boolean };
  };
  followerAlertOverlay: {
    id: string;
    name: string;
    themeId: string;
    animation: string;
    displaySeconds: number;
    messageText: string;
    fontSize: number;
    visibleFields: { username: boolean; message: boolean; avatar: boolean; badgeLevelUser: boolean };
  };
  giftAlertOverlay: { id: string; name: string; themeId: string; giftShowcaseRoles?: GiftShowcaseRolesConfig };
  giftLeaderboardOverlay: { id: string; name: string; themeId: string };
  likeLeaderboardOverlay: { id: string; name: string; themeId: string };
  likeOverlay: { themeId: string; triggerMode: string; autoIntervalSeconds: number; autoLikeCount: number };
  likeAlertOverlay: {
    id: string;
    name: string;
    themeId: string;
    headlineText: string;
    headlineFontSize: number;
    textMotion: string;
    achievementRulesEnabled: boolean;
    milestones: LikeAlertMilestone[];
    displaySeconds: number;
    showConfetti: boolean;
    confettiStyle: string;
  };
  brandingFocusOverlay: {
    id: string;
    name: string;
    texts: string[];
    animationPreset: string;
    displaySeconds: number;
    gapSeconds: number;
    fontFamily: string;
    fontSize: number;
    fontColor: string;
    bold: boolean;
    italic: boolean;
  };
  viewerStatusOverlay: { id: string; name: string; themeId: string };
  staticOverlay: { id: string; name: string; items: StaticOverlayItem[] };
  gameInteractiveOverlay: GameInteractiveOverlay;
  giftStageOverlay: GiftStageOverlay;
  youtubePlaylistOverlay: {
    player: { template: string; visualizer: string; fontFamily: string };
    playlist: { template: string; fontFamily: string };
  };
  automation: AutomationConfig;
  activity: string[];
}

export const defaultEventTriggers: EventTriggerSet = { message: true, like: false, gift: false, follow: false, share: false };

export const defaultTemplateFieldVisibility: ChatFieldVisibilitySettings = {
  username: true,
  message: true,
  avatar: true,
  badgeLevelUser: true,
  time: true,
  likeCount: true,
  giftCount: true,
};

const glassTheme = builtInThemes[0];

function chatOverlay(overrides: Partial<ChatOverlaySettings> & Pick<ChatOverlaySettings, "id" | "name">): ChatOverlaySettings {
  return {
    themeId: "glass",
    layout: "vertical",
    verticalDirection: "bottom-to-top",
    horizontalDirection: "left-to-right",
    maxMessages: 15,
    visibilitySeconds: 12,
    fontFamily: "Inter, Arial, sans-serif",
    fontSize: 18,
    fontWeight: 600,
    fontColor: "#ffffff",
    usernameColor: "#8ee7ff",
    nameColor: "#ffd166",
    messageColor: "#ffffff",
    textGlow: false,
    shadow: true,
    edgeFade: true,
    motionPreset: "standard",
    animationIn: "slide-fade",
    animationOut: "slide-fade",
    idleHideSeconds: 30,
    idleHideAnimation: "scatter",
    customHtml: glassTheme.html,
    customCss: glassTheme.css,
    useCustomTheme: false,
    visibleFields: { ...defaultTemplateFieldVisibility },
    highlightTriggers: { ...defaultEventTriggers },
    eventTriggers: { ...defaultEventTriggers },
    ...overrides,
  };
}

export const defaultChatOverlays: readonly ChatOverlaySettings[] = [
  chatOverlay({ id: "chat-main", name: "Chat List" }),
  chatOverlay({
    id: "chat-highlight",
    name: "Chat Highlight",
    themeId: "minimalist-white-highlight",
    maxMessages: 1,
    visibilitySeconds: 8,
    fontSize: 20,
    fontWeight: 700,
    usernameColor: "#454b57",
    nameColor: "#ff4f8b",
    messageColor: "#68707d",
    edgeFade: false,
    animationIn: "pop",
    animationOut: "fade",
    idleHideSeconds: 0,
    idleHideAnimation: "fade-collapse",
  }),
];

export const defaultLikeAlertMilestones: readonly LikeAlertMilestone[] = [
  { id: "like-alert-100", minLikes: 100, themeId: "glow-heart", animation: "popup" },
  { id: "like-alert-500", minLikes: 500, themeId: "pop-confetti", animation: "confetti" },
];

export const defaultBrandingFocusTexts: readonly string[] = [
  "Follow @velmo",
  "Like & Share",
  "Gratis Konsultasi",
  "Belajar bareng",
  "Jasa setup streaming",
];

export const giftStageActionIds = ["camera-zoom", "spin", "wings", "jump-high"] as const;
export const giftStageActionLabels: Record<(typeof giftStageActionIds)[number], string> = {
  "camera-zoom": "Kamera Zoom",
  spin: "Muter Horizontal",
  wings: "Sayap",
  "jump-high": "Loncat Tinggi",
};
export const giftStageCharacterThemes = ["chibi", "forest", "spark", "dragon", "variant"] as const;
export const giftStageCharacterThemeLabels: Record<(typeof giftStageCharacterThemes)[number], string> = {
  chibi: "Chibi",
  forest: "Forest",
  spark: "Spark",
  dragon: "Dragon",
  variant: "Variant",
};
export const giftStageThemeIds = ["neon-crowd"] as const;
export const giftStageThemes = [
  {
    id: "neon-crowd",
    name: "Neon Crowd Stage",
    description: "Panggung DJ neon, LED wall, podium juara, dan crowd cinematic.",
  },
] as const;

export const defaultGiftStageOverlay: GiftStageOverlay = {
  id: "gift-stage-main",
  name: "Gift Stage",
  themeId: "neon-crowd",
  characterTheme: "variant",
  maxCrowd: 200,
  wingMinGiftValue: 10,
  giftRules: [
    { id: "rose-zoom", giftId: "", giftName: "Rose", actions: ["camera-zoom"] },
    { id: "wink-high-jump", giftId: "", giftName: "Wink", actions: ["jump-high"] },
    { id: "galaxy-cinematic", giftId: "", giftName: "Galaxy", actions: ["camera-zoom", "spin", "wings", "jump-high"] },
  ],
  showStageLights: true,
  showConfetti: true,
};

/** The complete default document. Treat it as read-only: pages copy before they change it. */
export const defaultState: AppStateDocument = {
  schemaVersion: currentSchemaVersion,
  tiktok: { mode: "webcast", username: "", poolingInterval: 2500, status: "disconnected" },
  overlays: defaultChatOverlays.map((o) => structuredClone(o)),
  dockChatOverlay: {
    id: "dock-chat-main",
    name: "Dock Chat",
    autoShowHighlight: false,
    eventTriggers: { ...defaultEventTriggers },
  },
  joinOverlay: {
    id: "join-main",
    name: "Join Info",
    templateId: "glass",
    animation: "floating-animation-horizontal",
    particleDurationSeconds: 5,
    maxParticles: 36,
    canvasListWidth: 1080,
    canvasListHeight: 1920,
    messageTemplate: "{username} bergabung ke live",
    statusText: "Sudah Join",
    fontSize: 18,
    showAvatar: true,
    showUsername: true,
    visibleFields: { username: true, message: true, avatar: true, badgeLevelUser: false, time: false },
  },
  followerAlertOverlay: {
    id: "follower-alert-main",
    name: "Follower Alert",
    themeId: "minimal-purple",
    animation: "slide-right",
    displaySeconds: 4.5,
    messageText: "Terima kasih telah mengikuti!",
    fontSize: 20,
    visibleFields: { username: true, message: true, avatar: true, badgeLevelUser: false },
  },
  giftAlertOverlay: { id: "gift-alert-main", name: "Gift Alert", themeId: "premium-neon-banner" },
  giftLeaderboardOverlay: { id: "gift-leaderboard-main", name: "Gift Leaderboard", themeId: "gifter-gallery" },
  likeLeaderboardOverlay: { id: "like-leaderboard-main", name: "Like Leaderboard", themeId: "liker-gallery" },
  likeOverlay: { themeId: "love-float", triggerMode: "event", autoIntervalSeconds: 3, autoLikeCount: 24 },
  likeAlertOverlay: {
    id: "like-alert-main",
    name: "Like Alert",
    themeId: "glow-heart",
    headlineText: "Terima kasih LIKE nya",
    headlineFontSize: 38,
    textMotion: "float-wobble",
    achievementRulesEnabled: true,
    milestones: defaultLikeAlertMilestones.map((m) => ({ ...m })),
    displaySeconds: 4.2,
    showConfetti: false,
    confettiStyle: "burst",
  },
  brandingFocusOverlay: {
    id: "branding-focus-main",
    name: "Branding Focus",
    texts: [...defaultBrandingFocusTexts],
    animationPreset: "fade",
    displaySeconds: 3,
    gapSeconds: 0.35,
    fontFamily: "Inter, Arial, sans-serif",
    fontSize: 96,
    fontColor: "#ffffff",
    bold: true,
    italic: false,
  },
  viewerStatusOverlay: { id: "viewer-status-main", name: "Viewer Status", themeId: "rounded-card" },
  staticOverlay: { id: "static-overlay-main", name: "Static Overlay", items: [] },
  gameInteractiveOverlay: structuredClone(defaultGameInteractiveOverlay),
  giftStageOverlay: structuredClone(defaultGiftStageOverlay),
  youtubePlaylistOverlay: {
    player: { template: "classic", visualizer: "classic-leds", fontFamily: youtubePlaylistFontFamilies[0].value },
    playlist: { template: "classic-playlist", fontFamily: youtubePlaylistFontFamilies[0].value },
  },
  automation: structuredClone(defaultAutomationConfig),
  activity: ["Workspace initialized", "Default Chat List overlay created"],
};
