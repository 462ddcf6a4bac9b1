// The theme dialog's working values of the chat and welcome cards, and what
// they hand to the studio's apply and test flows.
import { encodeRemotePackageAnimationId, isRemoteWelcomeAnimationPackage, parseRemotePackageAnimationId, type InstalledPackageInfo } from "../catalog/package-references";
import type { AppStateDocument, ChatOverlaySettings, EventTriggerSet } from "../state/document";
import { joinCanvasListHeightDefault, joinCanvasListWidthDefault, joinStatusTextMaxCharacters } from "../state/limits";
import { sanitizeJoinAnimation, sanitizeJoinStatusText } from "../state/sanitize";
import { collapseWhiteSpace, cutCodePoints } from "../state/values";
import { clampLiveChatItemList } from "./studio-services";
import type { ThemeDialogValues } from "./theme-apply";

type Join = AppStateDocument["joinOverlay"];
type ChatFields = ChatOverlaySettings["visibleFields"];

export interface ChatWorking {
  animationIn: string;
  animationOut: string;
  idleHideOn: boolean;
  idleHideSeconds: number;
  idleHideAnimation: string;
  edgeFade: boolean;
  itemList: number;
  visibleFields: ChatFields;
  eventTriggers: EventTriggerSet;
  durationOn: boolean;
  durationSeconds: number;
}

const atLeast1 = (n: unknown, fallback: number) => (typeof n === "number" && Number.isFinite(n) && n > 0 ? Math.max(1, n) : fallback);
const clamp = (n: number, min: number, max: number) => Math.min(max, Math.max(min, n));

export function chatWorkingOf(entry: ChatOverlaySettings): ChatWorking {
  return {
    animationIn: entry.animationIn,
    animationOut: entry.animationOut,
    idleHideOn: entry.idleHideSeconds > 0,
    idleHideSeconds: atLeast1(entry.idleHideSeconds, 30),
    idleHideAnimation: entry.idleHideAnimation || "scatter",
    edgeFade: entry.edgeFade === true,
    itemList: clampLiveChatItemList(entry.maxMessages),
    visibleFields: { ...entry.visibleFields },
    eventTriggers: { ...entry.eventTriggers },
    durationOn: entry.visibilitySeconds > 0,
    durationSeconds: atLeast1(entry.visibilitySeconds, 8),
  };
}

/** A display-duration input: 1..60, empty counts as 1. */
export function durationSecondsInput(text: string): number {
  const n = text.trim() === "" ? 1 : Number(text);
  return Number.isFinite(n) ? clamp(n, 1, 60) : 1;
}

export function chatApplyValues(w: ChatWorking, entry: ChatOverlaySettings, highlight: boolean): ThemeDialogValues {
  return {
    motionPreset: "standard",
    animationIn: w.animationIn,
    animationOut: w.animationOut,
    idleHideAnimation: w.idleHideAnimation,
    idleHideSeconds: highlight ? entry.idleHideSeconds : w.idleHideOn ? clamp(Math.round(w.idleHideSeconds) || 1, 1, 300) : 0,
    edgeFade: highlight ? false : w.edgeFade,
    maxMessages: highlight ? 1 : clampLiveChatItemList(w.itemList),
    visibilitySeconds: highlight ? (w.durationOn ? w.durationSeconds : 0) : entry.visibilitySeconds,
    chatVisibleFields: { ...w.visibleFields, time: false, likeCount: true, giftCount: true },
    eventTriggers: { ...w.eventTriggers },
  };
}

/** The chat entry the preview draws: the copy with the shown theme and the working values. */
export function chatPreviewOverlay(entry: ChatOverlaySettings, themeId: string, w: ChatWorking, highlight: boolean): ChatOverlaySettings {
  const v = chatApplyValues(w, entry, highlight);
  return {
    ...entry,
    themeId,
    motionPreset: "standard",
    animationIn: w.animationIn,
    animationOut: w.animationOut,
    idleHideAnimation: w.idleHideAnimation,
    idleHideSeconds: v.idleHideSeconds ?? entry.idleHideSeconds,
    edgeFade: v.edgeFade ?? entry.edgeFade,
    maxMessages: v.maxMessages ?? entry.maxMessages,
    visibilitySeconds: v.visibilitySeconds ?? entry.visibilitySeconds,
    visibleFields: { ...entry.visibleFields, ...v.chatVisibleFields } as ChatFields,
    eventTriggers: w.eventTriggers,
    useCustomTheme: false,
  };
}

export interface JoinWorking {
  visibleFields: Join["visibleFields"];
  animation: string;
  message: string;
}

export function joinWorkingOf(join: Join): JoinWorking {
  return { visibleFields: { ...join.visibleFields }, animation: sanitizeJoinAnimation(join.animation), message: sanitizeJoinStatusText(join.statusText) };
}

/** The welcome message as typed: white space runs collapsed, at most 32 characters. */
export function joinMessageInput(text: string): string {
  return cutCodePoints(collapseWhiteSpace(text), joinStatusTextMaxCharacters);
}

/** The welcome animation packages the dialog offers (not the old package form of "random-flicker-pop"). */
export function offeredWelcomeAnimations(packages: readonly InstalledPackageInfo[]): { value: string; label: string }[] {
  return packages
    .filter((p) => isRemoteWelcomeAnimationPackage(p) && !p.packageId.includes("random-flicker-pop"))
    .map((p) => ({ value: encodeRemotePackageAnimationId(p.packageId, p.version), label: p.displayName || p.templateId || p.packageId }));
}

/** A package animation among the offered ones, or any built-in one, sanitised; a package that is gone gives the first built-in. */
export function effectiveWelcomeAnimation(animation: string, offered: readonly { value: string }[]): string {
  if (parseRemotePackageAnimationId(animation)) {
    return offered.some((o) => o.value === animation) ? sanitizeJoinAnimation(animation) : "floating-animation-horizontal";
  }
  return sanitizeJoinAnimation(animation);
}

export function joinApplyValues(w: JoinWorking, offered: readonly { value: string }[]): ThemeDialogValues {
  return {
    joinVisibleFields: { ...w.visibleFields, time: false },
    joinAnimation: effectiveWelcomeAnimation(w.animation, offered),
    joinStatusText: sanitizeJoinStatusText(w.message),
    joinCanvasListWidth: joinCanvasListWidthDefault,
    joinCanvasListHeight: joinCanvasListHeightDefault,
  };
}

/**
 * The welcome fields the dialog sets: what its Test Trigger stores over the
 * freshly read block, so that a field another page saved meanwhile (font
 * size, particle count) stays as that page left it.
 */
export function joinTestValues(themeId: string, w: JoinWorking, offered: readonly { value: string }[]): Partial<Join> {
  return {
    templateId: themeId,
    animation: effectiveWelcomeAnimation(w.animation, offered),
    statusText: sanitizeJoinStatusText(w.message),
    visibleFields: { ...w.visibleFields },
    canvasListWidth: joinCanvasListWidthDefault,
    canvasListHeight: joinCanvasListHeightDefault,
    showAvatar: w.visibleFields.avatar !== false,
    showUsername: w.visibleFields.username !== false,
  };
}

/** The welcome block the dialog previews: the studio's copy with the dialog's fields. */
export function joinTestBlock(join: Join, themeId: string, w: JoinWorking, offered: readonly { value: string }[]): Join {
  return { ...join, ...joinTestValues(themeId, w, offered) };
}
