// Clamps and sanitisers that editors apply to what a user enters and
// renderers apply to what they read, so a renderer never depends on the
// editor having run. Texts are cut by code points, never inside an emoji.
import {
  brandingFocusFontFamilies,
  brandingFocusFontFamilyValues,
  followerAlertAnimations,
  followerAlertThemeIds,
  giftAlertThemeIds,
  giftBoardThemeIds,
  joinAnimations,
  likeAlertConfettiStyles,
  likeAlertTextMotions,
  likeAlertThemeIds,
  likeBoardThemeIds,
  viewerStatusThemeIds,
  youtubePlaylistFontFamilies,
  type LikeAlertAnimation,
  type LikeAlertThemeId,
} from "./limits";
import { clampNumber, collapseWhiteSpace, cutCodePoints } from "./values";

// Number clamps.
export const clampBrandingFocusFontSize = (v: unknown) => clampNumber(v, 24, 160, 96, true);
export const clampFollowerAlertDisplaySeconds = (v: unknown) => clampNumber(v, 1, 30, 4.5);
export const clampFollowerAlertFontSize = (v: unknown) => clampNumber(v, 12, 42, 20, true);
export const clampJoinCanvasListSize = (v: unknown, fallback: number) => clampNumber(v, 320, 3840, fallback, true);
export const clampLikeAlertDisplaySeconds = (v: unknown) => clampNumber(v, 1, 30, 4.2);
export const clampLikeAlertHeadlineFontSize = (v: unknown) => clampNumber(v, 18, 70, 38, true);
export const clampLikeAlertMinLikes = (v: unknown) => clampNumber(v, 1, Number.MAX_SAFE_INTEGER, 1, true);
export const clampLikeScatterAutoInterval = (v: unknown) => clampNumber(v, 0.8, 60, 3);
export const clampLikeScatterAutoLikeCount = (v: unknown) => clampNumber(v, 1, 50, 24, true);

function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function collapseTrimCut(value: unknown, max: number, fallback: string): string {
  const text = cutCodePoints(collapseWhiteSpace(textOf(value)).trim(), max);
  return text || fallback;
}

// Text sanitisers.
export const sanitizeAbsenGreetingText = (v: unknown) => collapseTrimCut(v, 40, "Terima kasih!");
export const sanitizeAbsenConfirmText = (v: unknown) => collapseTrimCut(v, 40, "Sudah absen");
export const sanitizeFollowerAlertMessage = (v: unknown) => collapseTrimCut(v, 48, "Terima kasih telah mengikuti!");
export const sanitizeJoinStatusText = (v: unknown) => collapseTrimCut(v, 32, "Sudah Join");
export const sanitizeBrandingFocusText = (v: unknown) => cutCodePoints(collapseWhiteSpace(textOf(v)), 25);
export const sanitizeLikeAlertHeadlineInput = (v: unknown) => cutCodePoints(collapseWhiteSpace(textOf(v)), 32);
export const sanitizeLikeAlertHeadlineText = (v: unknown) =>
  sanitizeLikeAlertHeadlineInput(v).trim() || "Terima kasih LIKE nya";
export { countCodePoints as countBrandingFocusCharacters } from "./values";

function oneOf<T extends string>(list: readonly T[], fallback: T) {
  return (value: unknown): T => (list.includes(value as T) ? (value as T) : fallback);
}

// Id and choice sanitisers.
export const sanitizeFollowerAlertThemeId = oneOf(followerAlertThemeIds, "minimal-purple");
export const sanitizeFollowerAlertAnimation = oneOf(followerAlertAnimations, "slide-right");
export const sanitizeGiftAlertThemeId = oneOf(giftAlertThemeIds, "premium-neon-banner");
export const sanitizeLikeAlertThemeId = oneOf(likeAlertThemeIds, "glow-heart");
export const sanitizeViewerStatusThemeId = oneOf(viewerStatusThemeIds, "rounded-card");
export const sanitizeBuiltInJoinAnimation = oneOf(joinAnimations, "floating-animation-horizontal");
export const sanitizeBrandingFocusFontFamily = (value: unknown): string =>
  typeof value === "string" && brandingFocusFontFamilyValues.has(value) ? value : brandingFocusFontFamilies[0].value;
export const sanitizeYouTubePlaylistFontFamily = (value: unknown): string =>
  youtubePlaylistFontFamilies.some((f) => f.value === value) ? (value as string) : youtubePlaylistFontFamilies[0].value;

const textMotionList = oneOf(likeAlertTextMotions, "float-wobble");
export const sanitizeLikeAlertTextMotion = (value: unknown) =>
  textMotionList(value === "wave-tilt" ? "wave-char" : value);

const confettiAliases: Record<string, string> = { "heart-burst": "burst", "heart-rain": "rain", "heart-float": "float" };
const confettiList = oneOf(likeAlertConfettiStyles, "burst");
export const sanitizeLikeAlertConfettiStyle = (value: unknown) =>
  confettiList(typeof value === "string" && value in confettiAliases ? confettiAliases[value] : value);

export function sanitizeBrandingFocusColor(value: unknown): string {
  const text = textOf(value).trim();
  return /^#[0-9a-fA-F]{6}$/.test(text) ? text : "#ffffff";
}

const packageAnimationReference = /^remote-animation:[A-Za-z0-9][A-Za-z0-9._-]*@[A-Za-z0-9][A-Za-z0-9._-]*$/;

/** A welcome animation: a built-in id, or a well-formed package animation reference. */
export function sanitizeJoinAnimation(value: unknown): string {
  if ((joinAnimations as readonly string[]).includes(value as string)) return value as string;
  if (typeof value === "string") {
    if (/^remote-animation:/i.test(value) && /random-flicker-pop.*@/s.test(value)) return "random-flicker-pop";
    if (packageAnimationReference.test(value)) return value;
  }
  return "floating-animation-horizontal";
}

export const sanitizeLeaderboardGifterThemeId = oneOf(giftBoardThemeIds, "gift-royal-stage");

export function sanitizeGiftLeaderboardThemeId(value: unknown): string {
  if (value === "gifter-gallery" || value === "gifter-orbit") return value;
  return sanitizeLeaderboardGifterThemeId(value);
}

const olderLikeBoardIds: Record<string, string> = {
  "royal-podium": "like-royal-stage",
  "award-top-list": "like-award-list",
  "neon-rank-board": "neon-like-board",
  "clean-glass-list": "glass-liker-list",
  "champion-stack": "liker-champion-stack",
  "compact-scoreboard": "compact-like-scoreboard",
};
const likeBoardList = oneOf(likeBoardThemeIds, "liker-gallery");
export const sanitizeLeaderboardLikeThemeId = (value: unknown) =>
  likeBoardList(typeof value === "string" && value in olderLikeBoardIds ? olderLikeBoardIds[value] : value);

const animationForTheme: Record<string, LikeAlertAnimation> = {
  "glow-heart": "floatingBubbles",
  "neon-streak": "meteorShower",
  "gold-classic": "fireworks",
  "diamond-shine": "supernova",
  "minimal-soft": "popup",
  "pop-confetti": "confetti",
};

/** The animation that goes with a like alert theme. */
export function getLikeAlertAnimationForTheme(themeId: unknown): LikeAlertAnimation {
  return (typeof themeId === "string" && animationForTheme[themeId]) || "popup";
}

export function themeForLikeAlertAnimation(animation: string): LikeAlertThemeId {
  switch (animation) {
    case "confetti":
      return "pop-confetti";
    case "meteorShower":
    case "neonCyber":
      return "neon-streak";
    case "fireworks":
      return "gold-classic";
    case "supernova":
      return "diamond-shine";
    default:
      return "glow-heart";
  }
}
