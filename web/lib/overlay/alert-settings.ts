// The settings the alert card overlays take from the state document, the
// studio's snapshot and the page address.
import { isAbsenThemeId } from "../alerts/absen-cards";
import { sanitizeGiftShowcaseRolesConfig, type GiftShowcaseRolesConfig } from "../gift-rules/gift-showcase-roles";
import type { AppStateDocument } from "../state/document";
import { sanitizeGiftAlertThemeId, sanitizeLikeAlertThemeId } from "../state/sanitize";
import type { OverlayParams } from "./overlay-params";

type Snapshot = Record<string, unknown> | undefined;

export interface AbsenSettings {
  themeId?: string;
  greetingText?: string;
  confirmText?: string;
}

/** Check-in and superfan: no document section; the address's theme, else the snapshot's. */
export function resolveAbsenSettings(snapshot: Snapshot, params: Pick<OverlayParams, "theme">): AbsenSettings {
  const themeId = isAbsenThemeId(params.theme) ? params.theme : isAbsenThemeId(snapshot?.themeId) ? snapshot.themeId : undefined;
  const textOf = (value: unknown) => (typeof value === "string" ? value : undefined);
  return { themeId, greetingText: textOf(snapshot?.greetingText), confirmText: textOf(snapshot?.confirmText) };
}

export interface GiftAlertSettings {
  themeId: string;
  rolesConfig: GiftShowcaseRolesConfig | undefined;
}

export function resolveGiftAlertSettings(
  section: AppStateDocument["giftAlertOverlay"],
  snapshot: Snapshot,
  params: Pick<OverlayParams, "theme">,
): GiftAlertSettings {
  const merged = { ...section, ...(snapshot ?? {}) } as Record<string, unknown>;
  const accepted = params.theme !== undefined && sanitizeGiftAlertThemeId(params.theme) === params.theme;
  const themeId = sanitizeGiftAlertThemeId(accepted ? params.theme : merged.themeId);
  const roles = merged.giftShowcaseRoles;
  return { themeId, rolesConfig: roles === undefined ? undefined : sanitizeGiftShowcaseRolesConfig(roles, themeId) };
}

export function resolveLikeAlertSettings(
  section: AppStateDocument["likeAlertOverlay"],
  snapshot: Snapshot,
  params: Pick<OverlayParams, "theme">,
): AppStateDocument["likeAlertOverlay"] {
  const merged = { ...section, ...(snapshot ?? {}) } as AppStateDocument["likeAlertOverlay"];
  if (params.theme !== undefined && sanitizeLikeAlertThemeId(params.theme) === params.theme) merged.themeId = params.theme;
  return merged;
}
