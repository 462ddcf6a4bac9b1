// What the studio works out before it opens a theme card's dialog: the
// card's current theme, the theme the dialog shows first, and the check-in
// texts or gift showcase roles kept in the card's snapshot.
import { absenThemes, placeholderThemes } from "../catalog/theme-lists";
import { type FeatureCard, getThemeSource } from "../catalog/features";
import type { InstalledPackageInfo } from "../catalog/package-references";
import { getThemeOptions } from "../catalog/theme-options";
import { sanitizeGiftShowcaseRolesConfig, type GiftShowcaseRolesConfig } from "../gift-rules/gift-showcase-roles";
import { migrateLocalStoragePreference } from "../preferences";
import { sanitizeAbsenConfirmText, sanitizeAbsenGreetingText, sanitizeGiftAlertThemeId } from "../state/sanitize";
import { getStorageKey } from "./overlay-urls";
import { refreshOverlayPackages } from "./overlay-packages";
import { loadOverlayConfigSnapshot } from "./snapshots";
import type { CheckInTexts, StudioCopies } from "./studio-flows";

type Card = Pick<FeatureCard, "slug" | "themeSource" | "overlayKind">;

/** The theme the card's block holds now. */
export function currentThemeOf(feature: Card, copies: StudioCopies): string {
  switch (getThemeSource(feature)) {
    case "join":
      return copies.joinOverlay.templateId;
    case "follower-alert":
      return copies.followerAlertOverlay.themeId;
    case "gift":
      return copies.giftAlertOverlay.themeId;
    case "gift-leaderboard":
      return copies.giftLeaderboardOverlay.themeId;
    case "like":
      return copies.likeOverlay.themeId;
    case "like-alert":
      return copies.likeAlertOverlay.themeId;
    case "viewer-status":
      return copies.viewerStatusOverlay.themeId;
    case "like-leaderboard":
      return copies.likeLeaderboardOverlay.themeId;
    case "chat":
      return (feature.overlayKind === "highlight" ? copies.highlightOverlay : copies.chatOverlay)?.themeId ?? "";
    case "absen":
      return absenThemes[0].id;
    case "branding":
      return copies.brandingFocusOverlay.animationPreset;
    default:
      return placeholderThemes[0].id;
  }
}

/** The stored theme when it is among the options, else the current one. */
export function chooseShownTheme(stored: unknown, optionIds: readonly string[], current: string): string {
  return typeof stored === "string" && optionIds.includes(stored) ? stored : current;
}

export interface ThemeDialogOpening {
  selectedThemeId: string;
  packages: InstalledPackageInfo[];
  checkIn?: CheckInTexts;
  roles?: GiftShowcaseRolesConfig;
}

export async function prepareThemeDialog(
  feature: Card,
  copies: StudioCopies,
  sessionId: string,
  knownPackages: InstalledPackageInfo[],
): Promise<ThemeDialogOpening> {
  const source = getThemeSource(feature);
  const current = currentThemeOf(feature, copies);
  const key = `${getStorageKey(feature)}.theme`;
  const stored = await migrateLocalStoragePreference("overlay-dashboard", key, key);
  const catalog = await refreshOverlayPackages({ force: true });
  const packages = catalog?.packages ?? knownPackages;
  const options = getThemeOptions(source, feature, packages);
  const selectedThemeId = chooseShownTheme(stored, options.map((o) => o.id), current);
  const opening: ThemeDialogOpening = { selectedThemeId, packages };
  if (source === "absen") {
    const snapshot = await loadOverlayConfigSnapshot(sessionId, feature.slug);
    opening.checkIn = { greetingText: sanitizeAbsenGreetingText(snapshot?.greetingText), confirmText: sanitizeAbsenConfirmText(snapshot?.confirmText) };
  }
  if (source === "gift") {
    const snapshot = await loadOverlayConfigSnapshot(sessionId, feature.slug);
    opening.roles = sanitizeGiftShowcaseRolesConfig(snapshot?.giftShowcaseRoles, sanitizeGiftAlertThemeId(selectedThemeId));
  }
  return opening;
}
