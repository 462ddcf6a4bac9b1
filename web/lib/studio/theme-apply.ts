// What applying a theme card writes: the one block of the app state document
// the card owns, put onto the document as stored now. Only the members the
// theme dialog edits are written, so whatever another page changed in the
// same block meanwhile stays.
import { brandingPreset } from "../branding/branding-focus";
import { sanitizeGiftShowcaseRolesConfig, type GiftShowcaseRolesConfig } from "../gift-rules/gift-showcase-roles";
import type { AppStateDocument, ChatOverlaySettings, EventTriggerSet } from "../state/document";
import {
  clampJoinCanvasListSize,
  clampLikeScatterAutoInterval,
  clampLikeScatterAutoLikeCount,
  sanitizeFollowerAlertThemeId,
  sanitizeGiftAlertThemeId,
  sanitizeGiftLeaderboardThemeId,
  sanitizeJoinAnimation,
  sanitizeJoinStatusText,
  sanitizeLeaderboardLikeThemeId,
  sanitizeLikeAlertThemeId,
  sanitizeViewerStatusThemeId,
} from "../state/sanitize";
import { isPlainObject, type JsonObject } from "../state/values";
import { joinCanvasListHeightDefault, joinCanvasListWidthDefault } from "../state/limits";

type Doc = AppStateDocument;
type ChatFields = ChatOverlaySettings["visibleFields"];
type JoinFields = Doc["joinOverlay"]["visibleFields"];

/** The values a theme dialog hands to the apply flow; each source takes what it needs. */
export interface ThemeDialogValues {
  motionPreset?: "standard";
  animationIn?: string;
  animationOut?: string;
  idleHideSeconds?: number;
  idleHideAnimation?: string;
  edgeFade?: boolean;
  maxMessages?: number;
  visibilitySeconds?: number;
  chatVisibleFields?: Partial<ChatFields>;
  eventTriggers?: EventTriggerSet;
  joinVisibleFields?: Partial<JoinFields>;
  joinAnimation?: string;
  joinStatusText?: string;
  joinCanvasListWidth?: number;
  joinCanvasListHeight?: number;
  absenGreetingText?: string;
  absenConfirmText?: string;
  giftShowcaseRoles?: GiftShowcaseRolesConfig;
  followerAlertOverlay?: Doc["followerAlertOverlay"];
  giftAlertOverlay?: Doc["giftAlertOverlay"];
  giftLeaderboardOverlay?: Doc["giftLeaderboardOverlay"];
  likeOverlay?: Partial<Doc["likeOverlay"]>;
  likeAlertOverlay?: Doc["likeAlertOverlay"];
  brandingFocus?: Doc["brandingFocusOverlay"];
  viewerStatusOverlay?: Doc["viewerStatusOverlay"];
  likeLeaderboardOverlay?: Doc["likeLeaderboardOverlay"];
}

/** Heart effects keep the two canvas themes; every other id becomes "love-float". */
export function heartThemeOnApply(themeId: unknown): string {
  return themeId === "tiktok-original-hearts" || themeId === "love-float-pixi" ? themeId : "love-float";
}

function pick(block: unknown, members: readonly string[]): JsonObject {
  const from = isPlainObject(block) ? block : {};
  const picked: JsonObject = {};
  for (const member of members) if (member in from) picked[member] = structuredClone(from[member]);
  return picked;
}

// The block each alert source owns, the members its dialog edits, and the
// sanitiser of its theme id for a dialog that hands no block.
const alertBlocks: Record<string, { block: keyof Doc; value: keyof ThemeDialogValues; members: readonly string[]; theme: (id: string) => JsonObject }> = {
  "follower-alert": {
    block: "followerAlertOverlay",
    value: "followerAlertOverlay",
    members: ["themeId", "animation", "displaySeconds", "messageText", "fontSize", "visibleFields"],
    theme: (id) => ({ themeId: sanitizeFollowerAlertThemeId(id) }),
  },
  gift: { block: "giftAlertOverlay", value: "giftAlertOverlay", members: ["themeId"], theme: (id) => ({ themeId: sanitizeGiftAlertThemeId(id) }) },
  "gift-leaderboard": {
    block: "giftLeaderboardOverlay",
    value: "giftLeaderboardOverlay",
    members: ["themeId"],
    theme: (id) => ({ themeId: sanitizeGiftLeaderboardThemeId(id) }),
  },
  "like-leaderboard": {
    block: "likeLeaderboardOverlay",
    value: "likeLeaderboardOverlay",
    members: ["themeId"],
    theme: (id) => ({ themeId: sanitizeLeaderboardLikeThemeId(id) }),
  },
  "viewer-status": {
    block: "viewerStatusOverlay",
    value: "viewerStatusOverlay",
    members: ["themeId"],
    theme: (id) => ({ themeId: sanitizeViewerStatusThemeId(id) }),
  },
  "like-alert": {
    block: "likeAlertOverlay",
    value: "likeAlertOverlay",
    members: ["themeId", "headlineText", "headlineFontSize", "textMotion", "milestones", "displaySeconds", "showConfetti", "confettiStyle"],
    theme: (id) => ({ themeId: sanitizeLikeAlertThemeId(id) }),
  },
  branding: {
    block: "brandingFocusOverlay",
    value: "brandingFocus",
    members: ["texts", "animationPreset", "displaySeconds", "gapSeconds", "fontFamily", "fontSize", "fontColor", "bold", "italic"],
    theme: (id) => ({ animationPreset: brandingPreset(id) }),
  },
};

/** The sources whose apply writes the document. */
export const documentSources = new Set(["chat", "join", "like", ...Object.keys(alertBlocks)]);

function chatEntry(entry: ChatOverlaySettings, highlight: boolean, themeId: string, v: ThemeDialogValues): ChatOverlaySettings {
  const next: JsonObject = { ...entry, themeId, motionPreset: v.motionPreset ?? entry.motionPreset ?? "standard", useCustomTheme: false };
  const edited: (keyof ThemeDialogValues & keyof ChatOverlaySettings)[] = highlight
    ? ["animationIn", "animationOut", "idleHideAnimation", "visibilitySeconds"]
    : ["animationIn", "animationOut", "idleHideSeconds", "idleHideAnimation", "edgeFade", "maxMessages", "eventTriggers"];
  for (const member of edited) if (v[member] !== undefined) next[member] = structuredClone(v[member]);
  if (highlight) {
    next.maxMessages = 1;
    next.edgeFade = false;
  }
  next.visibleFields = { ...entry.visibleFields, ...v.chatVisibleFields, likeCount: true, giftCount: true };
  return next as unknown as ChatOverlaySettings;
}

function joinBlock(join: Doc["joinOverlay"], themeId: string, v: ThemeDialogValues): Doc["joinOverlay"] {
  const visibleFields = { ...join.visibleFields, ...v.joinVisibleFields };
  return {
    ...join,
    templateId: themeId,
    visibleFields,
    animation: sanitizeJoinAnimation(v.joinAnimation ?? join.animation),
    statusText: sanitizeJoinStatusText(v.joinStatusText ?? join.statusText),
    // The dialog does not edit the canvas: the stored size stays, clamped.
    canvasListWidth: clampJoinCanvasListSize(join.canvasListWidth, joinCanvasListWidthDefault),
    canvasListHeight: clampJoinCanvasListSize(join.canvasListHeight, joinCanvasListHeightDefault),
    showAvatar: visibleFields.avatar !== false,
    showUsername: visibleFields.username !== false,
  };
}

/**
 * The document with the card's block changed. `overlayId` names the chat
 * entry for the chat cards (the first entry when none has it).
 */
export function documentWithTheme(
  document: Doc,
  source: string,
  themeId: string,
  values: ThemeDialogValues,
  overlay: { id: string; highlight: boolean },
): Doc {
  const doc = structuredClone(document);
  if (source === "chat") {
    let at = doc.overlays.findIndex((o) => o.id === overlay.id);
    if (at < 0) at = 0;
    if (doc.overlays[at]) doc.overlays[at] = chatEntry(doc.overlays[at], overlay.highlight, themeId, values);
  } else if (source === "join") {
    doc.joinOverlay = joinBlock(doc.joinOverlay, themeId, values);
  } else if (source === "like") {
    const like = values.likeOverlay ?? {};
    doc.likeOverlay = {
      ...doc.likeOverlay,
      themeId: heartThemeOnApply(themeId),
      triggerMode: (like.triggerMode ?? doc.likeOverlay.triggerMode) === "auto" ? "auto" : "event",
      autoIntervalSeconds: clampLikeScatterAutoInterval(like.autoIntervalSeconds ?? doc.likeOverlay.autoIntervalSeconds),
      autoLikeCount: clampLikeScatterAutoLikeCount(like.autoLikeCount ?? doc.likeOverlay.autoLikeCount),
    };
  } else if (alertBlocks[source]) {
    const { block, value, members, theme } = alertBlocks[source];
    const given = values[value];
    const edits = given !== undefined ? pick(given, members) : theme(themeId);
    (doc as unknown as JsonObject)[block] = { ...(doc[block] as JsonObject), ...edits };
  }
  return doc;
}

/** The welcome block of a test: the dialog's block over the stored one, cleaned. */
export function joinBlockForTest(stored: Doc["joinOverlay"], dialog: Partial<Doc["joinOverlay"]>): Doc["joinOverlay"] {
  const merged = { ...stored, ...dialog };
  return {
    ...merged,
    animation: sanitizeJoinAnimation(merged.animation),
    statusText: sanitizeJoinStatusText(merged.statusText),
    canvasListWidth: clampJoinCanvasListSize(stored.canvasListWidth, joinCanvasListWidthDefault),
    canvasListHeight: clampJoinCanvasListSize(stored.canvasListHeight, joinCanvasListHeightDefault),
  };
}

/** The snapshot stored after an apply, from the stored document. */
export function snapshotAfterApply(
  source: string,
  blockSnapshot: unknown,
  document: Doc,
  themeId: string,
  roles: GiftShowcaseRolesConfig | undefined,
): unknown {
  if (source === "gift") {
    const theme = sanitizeGiftAlertThemeId(themeId);
    return { ...document.giftAlertOverlay, giftShowcaseRoles: sanitizeGiftShowcaseRolesConfig(roles, theme) };
  }
  if (source === "gift-leaderboard") return { themeId, giftLeaderboardOverlay: document.giftLeaderboardOverlay };
  if (source === "like-leaderboard") return structuredClone(document.likeLeaderboardOverlay);
  return blockSnapshot;
}

/** The chat entries the studio works on: by id, else the first (chat) and the second (featured chat). */
export function chatCopiesOf(document: Doc, chatId: string, highlightId: string) {
  const overlays = document.overlays;
  return {
    chatOverlay: overlays.find((o) => o.id === chatId) ?? overlays[0],
    highlightOverlay: overlays.find((o) => o.id === highlightId) ?? overlays[1] ?? overlays[0],
  };
}
