// The theme dialog's working values of the alert, heart, brand and check-in
// cards, and the blocks they hand to the studio's apply flow.
import { brandingFocusMaxTexts } from "../catalog/rule-limits";
import { defaultBrandingFocusTexts, type AppStateDocument, type LikeAlertMilestone } from "../state/document";
import {
  clampBrandingFocusFontSize,
  clampFollowerAlertDisplaySeconds,
  clampFollowerAlertFontSize,
  clampLikeAlertDisplaySeconds,
  clampLikeAlertHeadlineFontSize,
  clampLikeScatterAutoInterval,
  clampLikeScatterAutoLikeCount,
  getLikeAlertAnimationForTheme,
  sanitizeBrandingFocusColor,
  sanitizeBrandingFocusFontFamily,
  sanitizeBrandingFocusText,
  sanitizeFollowerAlertAnimation,
  sanitizeFollowerAlertMessage,
  sanitizeFollowerAlertThemeId,
  sanitizeLikeAlertConfettiStyle,
  sanitizeLikeAlertHeadlineText,
  sanitizeLikeAlertTextMotion,
  sanitizeLikeAlertThemeId,
} from "../state/sanitize";
import { clampNumber, collapseWhiteSpace, cutCodePoints } from "../state/values";
import { heartThemeOnApply } from "./theme-apply";

type Doc = AppStateDocument;

/** A follow message as typed: white space runs collapsed, at most 48 characters. */
export const followerMessageInput = (text: string) => cutCodePoints(collapseWhiteSpace(text), 48);

export function followerBlock(stored: Doc["followerAlertOverlay"], themeId: string, w: Doc["followerAlertOverlay"]): Doc["followerAlertOverlay"] {
  return {
    ...stored,
    themeId: sanitizeFollowerAlertThemeId(themeId),
    animation: sanitizeFollowerAlertAnimation(w.animation),
    displaySeconds: clampFollowerAlertDisplaySeconds(w.displaySeconds),
    messageText: sanitizeFollowerAlertMessage(w.messageText),
    fontSize: clampFollowerAlertFontSize(w.fontSize),
    visibleFields: { ...w.visibleFields },
  };
}

export interface LikeAlertWorking {
  milestones: LikeAlertMilestone[];
  enabled: boolean;
  displaySeconds: number;
  headlineText: string;
  headlineFontSize: number;
  textMotion: string;
  showConfetti: boolean;
  confettiStyle: string;
}

export function likeAlertBlock(stored: Doc["likeAlertOverlay"], themeId: string, w: LikeAlertWorking): Doc["likeAlertOverlay"] {
  return {
    ...stored,
    themeId: sanitizeLikeAlertThemeId(themeId),
    headlineText: sanitizeLikeAlertHeadlineText(w.headlineText),
    headlineFontSize: clampLikeAlertHeadlineFontSize(w.headlineFontSize),
    textMotion: sanitizeLikeAlertTextMotion(w.textMotion),
    milestones: w.milestones.slice(0, 5),
    displaySeconds: clampLikeAlertDisplaySeconds(w.displaySeconds),
    showConfetti: w.showConfetti,
    confettiStyle: sanitizeLikeAlertConfettiStyle(w.confettiStyle),
  };
}

/** The preview's sample milestone: the first rule shown in the dialog's theme, and its caption. */
export function likeAlertPreviewMilestone(
  milestones: readonly LikeAlertMilestone[],
  themeId: string,
  themeName: string,
): { milestone?: LikeAlertMilestone; caption: string } {
  const first = milestones[0];
  if (!first) return { caption: "Contoh pencapaian" };
  const theme = sanitizeLikeAlertThemeId(themeId);
  return {
    milestone: { ...first, themeId: theme, animation: getLikeAlertAnimationForTheme(theme) },
    caption: `Contoh target ${first.minLikes} likes - ${themeName}`,
  };
}

export interface HeartWorking {
  mode: "auto" | "event";
  interval: number;
  count: number;
}

export function heartWorkingOf(like: Doc["likeOverlay"]): HeartWorking {
  return {
    mode: like.triggerMode === "auto" ? "auto" : "event",
    interval: clampLikeScatterAutoInterval(like.autoIntervalSeconds),
    count: clampLikeScatterAutoLikeCount(like.autoLikeCount),
  };
}

export function heartBlock(stored: Doc["likeOverlay"], themeId: string, w: HeartWorking): Doc["likeOverlay"] {
  return {
    ...stored,
    themeId: heartThemeOnApply(themeId),
    triggerMode: w.mode,
    autoIntervalSeconds: clampLikeScatterAutoInterval(w.interval),
    autoLikeCount: clampLikeScatterAutoLikeCount(w.count),
  };
}

export function heartCaption(w: HeartWorking): string {
  return w.mode === "auto" ? `Auto ${w.interval}s · ${w.count} likes` : "Event Like";
}

const editorDefaultTexts = ["Follow @velmo", "Like & Share", "Gratis Konsultasi", "Belajar bareng"];

/**
 * The brand texts the editor starts with: the four starter texts when every
 * stored text is blank or the stored texts are the five defaults, else the
 * stored texts (1 to 10, sanitised).
 */
export function brandEditorTexts(stored: unknown): string[] {
  const list = Array.isArray(stored) ? stored.map((t) => (typeof t === "string" ? t : "")) : [];
  const kept = list.map(sanitizeBrandingFocusText).filter((t) => t.trim() !== "");
  const defaults = kept.length === defaultBrandingFocusTexts.length && kept.every((t, i) => t === defaultBrandingFocusTexts[i]);
  if (kept.length === 0 || defaults) return [...editorDefaultTexts];
  const texts = list.slice(0, brandingFocusMaxTexts).map(sanitizeBrandingFocusText);
  return texts.length > 0 ? texts : [""];
}

export function brandBlock(stored: Doc["brandingFocusOverlay"], themeId: string, w: Doc["brandingFocusOverlay"]): Doc["brandingFocusOverlay"] {
  return {
    ...stored,
    texts: w.texts.slice(0, brandingFocusMaxTexts).map(sanitizeBrandingFocusText),
    animationPreset: themeId,
    displaySeconds: clampNumber(w.displaySeconds, 0.8, 30, 3),
    gapSeconds: clampNumber(w.gapSeconds, 0, 10, 0.35),
    fontFamily: sanitizeBrandingFocusFontFamily(w.fontFamily),
    fontSize: clampBrandingFocusFontSize(w.fontSize),
    fontColor: sanitizeBrandingFocusColor(w.fontColor),
    bold: w.bold === true,
    italic: w.italic === true,
  };
}

/** The texts the brand preview runs: the texts, or the defaults when all are blank. */
export function brandPreviewTexts(texts: readonly string[]): string[] {
  return texts.some((t) => t.trim() !== "") ? [...texts] : [...defaultBrandingFocusTexts];
}
