// Configuration snapshots: the studio stores the settings an overlay link
// stands for on the local overlay server under the config id "current", and
// the overlay pages read them back with the link's `cfg`.
import { type FeatureCard, getThemeSource } from "../catalog/features";
import { dashboardApiPath } from "../origins";
import type { AppStateDocument } from "../state/document";
import { isPlainObject, type JsonObject } from "../state/values";
import { currentOverlayConfigId } from "./overlay-urls";

const configPath = "/api/overlay/config";

function isEmpty(config: unknown): boolean {
  return config === undefined || config === null || (isPlainObject(config) && Object.keys(config).length === 0);
}

/** Stores a snapshot; gives its config id, or nothing when it was empty or not stored. */
export async function saveOverlayConfigSnapshot(sid: string, overlayId: string, config: unknown): Promise<string | undefined> {
  if (isEmpty(config)) return undefined;
  try {
    const response = await fetch(dashboardApiPath(configPath), {
      method: "PUT",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ sid, overlayId, cfg: currentOverlayConfigId, config }),
      cache: "no-store",
    });
    if (!response.ok) return undefined;
    const answer: unknown = await response.json();
    if (!isPlainObject(answer) || answer.ok !== true) return undefined;
    return typeof answer.cfg === "string" && answer.cfg ? answer.cfg : currentOverlayConfigId;
  } catch {
    return undefined;
  }
}

/** The stored snapshot, or nothing (also on any failure). */
export async function loadOverlayConfigSnapshot(sid: string, overlayId: string): Promise<JsonObject | undefined> {
  try {
    const query = new URLSearchParams({ sid, overlayId, cfg: currentOverlayConfigId });
    const response = await fetch(dashboardApiPath(`${configPath}?${query}`), { cache: "no-store" });
    const answer: unknown = await response.json();
    if (!isPlainObject(answer) || answer.ok !== true) return undefined;
    return isPlainObject(answer.config) ? answer.config : undefined;
  } catch {
    return undefined;
  }
}

/** The block of the document a card's snapshot holds; nothing for cards without one. */
export function getOverlaySnapshotConfig(
  feature: Pick<FeatureCard, "slug" | "themeSource">,
  source: string = getThemeSource(feature),
  document: AppStateDocument,
  overlayId: string,
): unknown {
  switch (source) {
    case "chat":
      return document.overlays.find((o) => o.id === overlayId);
    case "join":
      return document.joinOverlay;
    case "follower-alert":
      return document.followerAlertOverlay;
    case "gift":
      return document.giftAlertOverlay;
    case "gift-leaderboard":
      return document.giftLeaderboardOverlay;
    case "like":
      return document.likeOverlay;
    case "like-alert":
      return document.likeAlertOverlay;
    case "branding":
      return document.brandingFocusOverlay;
    case "viewer-status":
      return document.viewerStatusOverlay;
    case "like-leaderboard":
      return document.likeLeaderboardOverlay;
  }
  if (feature.slug === "game-interactive") return document.gameInteractiveOverlay;
  if (feature.slug === "gift-stage-interactive") return document.giftStageOverlay;
  return undefined;
}
