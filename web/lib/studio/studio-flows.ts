// The studio's save, snapshot and test flows shared by its dialogs. Every
// save reads the document as stored now, changes one block and writes it
// back; the blocks of the answer become the studio's working copies.
import { type FeatureCard, getThemeSource } from "../catalog/features";
import { parseRemotePackageThemeId } from "../catalog/package-references";
import { giftShowcaseMaxRoleRules, likeNotificationMaxAchievementRules } from "../catalog/rule-limits";
import { sanitizeGiftShowcaseRolesConfig, type GiftShowcaseRolesConfig } from "../gift-rules/gift-showcase-roles";
import { dashboardApiPath } from "../origins";
import { setDesktopPreference } from "../preferences";
import type { AppStateDocument, LikeAlertMilestone } from "../state/document";
import { migrateVelmoState } from "../state/migrate";
import { sanitizeAbsenConfirmText, sanitizeAbsenGreetingText, sanitizeGiftAlertThemeId } from "../state/sanitize";
import { isPlainObject } from "../state/values";
import { normalizeLikeAlertEditorMilestones } from "./like-alert-editor";
import { currentOverlayConfigId, getOverlayConfigId, getOverlayHref, getStorageKey } from "./overlay-urls";
import { getOverlaySnapshotConfig, saveOverlayConfigSnapshot } from "./snapshots";
import { stateApiPath } from "./studio-services";
import { chatCopiesOf, documentSources, documentWithTheme, joinBlockForTest, snapshotAfterApply, type ThemeDialogValues } from "./theme-apply";

type Doc = AppStateDocument;
type Card = Pick<FeatureCard, "slug" | "themeSource" | "overlayKind">;

/** The blocks the studio keeps working copies of. */
export interface StudioCopies {
  chatOverlay: Doc["overlays"][number];
  highlightOverlay: Doc["overlays"][number];
  dockChatOverlay: Doc["dockChatOverlay"];
  joinOverlay: Doc["joinOverlay"];
  followerAlertOverlay: Doc["followerAlertOverlay"];
  giftAlertOverlay: Doc["giftAlertOverlay"];
  giftLeaderboardOverlay: Doc["giftLeaderboardOverlay"];
  likeLeaderboardOverlay: Doc["likeLeaderboardOverlay"];
  likeOverlay: Doc["likeOverlay"];
  likeAlertOverlay: Doc["likeAlertOverlay"];
  brandingFocusOverlay: Doc["brandingFocusOverlay"];
  viewerStatusOverlay: Doc["viewerStatusOverlay"];
  staticOverlay: Doc["staticOverlay"];
  gameInteractiveOverlay: Doc["gameInteractiveOverlay"];
  giftStageOverlay: Doc["giftStageOverlay"];
  automation: Doc["automation"];
}

export interface CheckInTexts {
  greetingText: string;
  confirmText: string;
}

export interface StudioContext {
  sessionId: string;
  publicOrigin: string;
  copies: StudioCopies;
  roles: GiftShowcaseRolesConfig;
}

export interface ApplyOutcome {
  copies: Partial<StudioCopies>;
  roles?: GiftShowcaseRolesConfig;
  checkIn?: CheckInTexts;
  url: string;
}

async function jsonOf(response: Response): Promise<unknown> {
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.json();
}

/** The session's document as stored now, completed. */
export async function readStudioDocument(sid: string): Promise<Doc> {
  return migrateVelmoState(await jsonOf(await fetch(stateApiPath(sid), { cache: "no-store" })));
}

/** Writes the whole document; gives the stored one back, completed. */
export async function writeStudioDocument(sid: string, document: Doc): Promise<Doc> {
  const response = await fetch(stateApiPath(sid), {
    method: "PUT",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(document),
    cache: "no-store",
  });
  return migrateVelmoState(await jsonOf(response));
}

/** The copies taken from a stored document after a save. */
export function copiesFromDocument(document: Doc, chatId: string, highlightId: string): Partial<StudioCopies> {
  return {
    ...chatCopiesOf(document, chatId, highlightId),
    joinOverlay: document.joinOverlay,
    followerAlertOverlay: document.followerAlertOverlay,
    giftAlertOverlay: document.giftAlertOverlay,
    giftLeaderboardOverlay: document.giftLeaderboardOverlay,
    likeLeaderboardOverlay: document.likeLeaderboardOverlay,
    dockChatOverlay: document.dockChatOverlay,
    likeOverlay: document.likeOverlay,
    likeAlertOverlay: document.likeAlertOverlay,
    brandingFocusOverlay: document.brandingFocusOverlay,
    viewerStatusOverlay: document.viewerStatusOverlay,
  };
}

function overlayOf(feature: Card, copies: StudioCopies): { id: string; highlight: boolean } {
  const highlight = feature.overlayKind === "highlight";
  return { id: (highlight ? copies.highlightOverlay : copies.chatOverlay)?.id ?? (highlight ? "chat-highlight" : "chat-main"), highlight };
}

function configIdOf(feature: Card, copies: StudioCopies): string {
  return getOverlayConfigId(feature, copies.chatOverlay?.id ?? "chat-main", copies.highlightOverlay?.id ?? "chat-highlight", copies.joinOverlay.id);
}

function hrefOf(ctx: StudioContext, feature: Card, copies: StudioCopies, themeId: string, cfg: string, values: ThemeDialogValues): string {
  const source = getThemeSource(feature);
  const chat = feature.overlayKind === "highlight" ? copies.highlightOverlay : copies.chatOverlay;
  const path = getOverlayHref(
    feature,
    copies.chatOverlay?.id ?? "chat-main",
    copies.highlightOverlay?.id ?? "chat-highlight",
    copies.joinOverlay.id,
    ctx.sessionId,
    source === "placeholder" ? "" : themeId,
    { cfg, events: source === "chat" ? chat?.eventTriggers : undefined, edgeFade: source === "chat" ? chat?.edgeFade : undefined, joinAnimation: values.joinAnimation },
  );
  return `${ctx.publicOrigin}${path}`;
}

/**
 * Applies a theme card: stores the theme preference, writes the card's block
 * (or, for check-in cards, only the snapshot), stores the snapshot and gives
 * the link to copy. Rejects when the document cannot be read or written.
 */
export async function applyTheme(ctx: StudioContext, feature: Card, themeId: string, given: ThemeDialogValues): Promise<ApplyOutcome> {
  const sid = ctx.sessionId;
  const source = getThemeSource(feature);
  const themeKey = `${getStorageKey(feature)}.theme`;
  if (parseRemotePackageThemeId(themeId)) {
    const document = await readStudioDocument(sid);
    const configId = configIdOf(feature, ctx.copies);
    const overlayId = overlayOf(feature, ctx.copies).id;
    const cfg = await saveOverlayConfigSnapshot(sid, configId, getOverlaySnapshotConfig(feature, source, document, overlayId));
    await setDesktopPreference("overlay-dashboard", themeKey, themeId);
    return { copies: {}, url: hrefOf(ctx, feature, ctx.copies, themeId, cfg ?? currentOverlayConfigId, given) };
  }

  const values: ThemeDialogValues = { ...given };
  if (values.giftShowcaseRoles) values.giftShowcaseRoles = { ...values.giftShowcaseRoles, rules: values.giftShowcaseRoles.rules.slice(0, giftShowcaseMaxRoleRules) };
  if (values.likeAlertOverlay) {
    values.likeAlertOverlay = { ...values.likeAlertOverlay, milestones: values.likeAlertOverlay.milestones.slice(0, likeNotificationMaxAchievementRules) };
  }
  if (values.brandingFocus) values.brandingFocus = { ...values.brandingFocus, texts: values.brandingFocus.texts.slice(0, 10) };
  await setDesktopPreference("overlay-dashboard", themeKey, themeId);

  const outcome: ApplyOutcome = { copies: {}, url: "" };
  let cfg: string | undefined;
  if (source === "absen") {
    outcome.checkIn = { greetingText: sanitizeAbsenGreetingText(values.absenGreetingText), confirmText: sanitizeAbsenConfirmText(values.absenConfirmText) };
    cfg = await saveOverlayConfigSnapshot(sid, feature.slug, { themeId, ...outcome.checkIn });
  }
  if (source === "gift") {
    outcome.roles = sanitizeGiftShowcaseRolesConfig(values.giftShowcaseRoles ?? ctx.roles, sanitizeGiftAlertThemeId(themeId));
    cfg = await saveOverlayConfigSnapshot(sid, feature.slug, { themeId, giftShowcaseRoles: outcome.roles });
  }
  let copies = ctx.copies;
  if (documentSources.has(source)) {
    const overlay = overlayOf(feature, ctx.copies);
    const fresh = await readStudioDocument(sid);
    const stored = await writeStudioDocument(sid, documentWithTheme(fresh, source, themeId, values, overlay));
    outcome.copies = copiesFromDocument(stored, ctx.copies.chatOverlay?.id ?? "chat-main", ctx.copies.highlightOverlay?.id ?? "chat-highlight");
    if (source === "like-alert" && values.likeAlertOverlay) {
      outcome.copies.likeAlertOverlay = { ...stored.likeAlertOverlay, milestones: normalizeLikeAlertEditorMilestones(values.likeAlertOverlay.milestones) };
    }
    copies = { ...ctx.copies, ...outcome.copies };
    const configId = configIdOf(feature, copies);
    const snapshot = snapshotAfterApply(source, getOverlaySnapshotConfig(feature, source, stored, overlay.id), stored, themeId, outcome.roles ?? ctx.roles);
    cfg = await saveOverlayConfigSnapshot(sid, configId, snapshot);
  }
  outcome.url = hrefOf(ctx, feature, copies, themeId, cfg ?? currentOverlayConfigId, values);
  return outcome;
}

export interface TestOutcome {
  ok: boolean;
  eventTypes: string[];
  joinOverlay?: Doc["joinOverlay"];
}

/** A sample watch address for the YouTube playlist's test. */
export const sampleYouTubeUrl = "https://www.youtube.com/watch?v=jNQXAC9IVRw";

/** The bodies a card's Test Trigger posts to "/api/tiktok/test". */
export function testBodies(feature: Pick<FeatureCard, "slug">, values: Record<string, unknown> = {}): Record<string, unknown>[] {
  const target = feature.slug;
  if (target === "gift-leaderboard") return [{ target, eventType: "gift", giftName: "Mawar", giftCount: 1, diamondCount: 199 }];
  if (target === "like-leaderboard") {
    const likeCount = typeof values.likeCount === "number" && Number.isFinite(values.likeCount) ? values.likeCount : 120;
    return [{ target, eventType: "like", likeCount }];
  }
  return [{ target, ...values }];
}

/**
 * Sends a card's test events. The welcome alert's dialog values are stored
 * first (and become its copy and snapshot). Never rejects: failures give
 * `ok` false.
 */
export async function runTestTrigger(ctx: StudioContext, feature: Card, values?: Record<string, unknown>): Promise<TestOutcome> {
  const sid = ctx.sessionId;
  if (feature.slug === "youtube-playlist") {
    try {
      const response = await fetch(dashboardApiPath("/api/youtube/queue"), {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ url: sampleYouTubeUrl, requestedBy: "Velmo Demo" }),
      });
      return { ok: response.ok, eventTypes: [] };
    } catch {
      return { ok: false, eventTypes: [] };
    }
  }
  const outcome: TestOutcome = { ok: true, eventTypes: [] };
  if (getThemeSource(feature) === "join" && values) {
    try {
      const fresh = await readStudioDocument(sid);
      const stored = await writeStudioDocument(sid, { ...fresh, joinOverlay: joinBlockForTest(fresh.joinOverlay, values) });
      outcome.joinOverlay = stored.joinOverlay;
      await saveOverlayConfigSnapshot(sid, stored.joinOverlay.id, stored.joinOverlay);
    } catch {
      // The stored welcome block stays as it was; the test event still goes out.
    }
  }
  const answers = await Promise.all(
    testBodies(feature, values).map(async (body) => {
      try {
        const response = await fetch(dashboardApiPath("/api/tiktok/test"), {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify(body),
        });
        if (!response.ok) return { ok: false };
        const answer: unknown = await response.json().catch(() => undefined);
        return { ok: true, eventType: isPlainObject(answer) && typeof answer.eventType === "string" ? answer.eventType : undefined };
      } catch {
        return { ok: false };
      }
    }),
  );
  outcome.ok = answers.every((a) => a.ok);
  outcome.eventTypes = answers.map((a) => a.eventType).filter((t): t is string => !!t);
  return outcome;
}

/** Stores the like notification's rules into the document; gives the stored block with editor milestones. */
export async function saveLikeRules(
  sid: string,
  block: Doc["likeAlertOverlay"],
  milestones: LikeAlertMilestone[],
  enabled: boolean,
): Promise<Doc["likeAlertOverlay"]> {
  let fresh: Doc;
  try {
    fresh = await readStudioDocument(sid);
  } catch {
    throw new Error("Failed to load Like Notification rules");
  }
  const normalised = normalizeLikeAlertEditorMilestones(milestones).slice(0, likeNotificationMaxAchievementRules);
  const likeAlertOverlay = { ...fresh.likeAlertOverlay, ...block, milestones: normalised, achievementRulesEnabled: enabled };
  let stored: Doc;
  try {
    stored = await writeStudioDocument(sid, { ...fresh, likeAlertOverlay });
  } catch {
    throw new Error("Failed to save Like Notification rules");
  }
  return { ...stored.likeAlertOverlay, milestones: normalizeLikeAlertEditorMilestones(stored.likeAlertOverlay.milestones) };
}

/** Stores the gift showcase roles in the gift alert's snapshot; gives the stored roles. */
export async function saveGiftRoles(
  sid: string,
  giftAlert: Doc["giftAlertOverlay"],
  themeId: string,
  roles: GiftShowcaseRolesConfig,
): Promise<GiftShowcaseRolesConfig> {
  const theme = sanitizeGiftAlertThemeId(themeId);
  const clean = sanitizeGiftShowcaseRolesConfig({ ...roles, rules: roles.rules.slice(0, giftShowcaseMaxRoleRules) }, theme);
  const cfg = await saveOverlayConfigSnapshot(sid, "gift-alert", { ...giftAlert, themeId: theme, giftShowcaseRoles: clean });
  if (!cfg) throw new Error("Failed to save Gift Showcase roles");
  return clean;
}
