// The merged settings of the welcome alert, the follower alert and the brand
// showcase pages: the state document's section, then the studio's snapshot,
// then what the address overrides (each validated; an invalid value is ignored).
import { acceptedBrandingPreset } from "../branding/branding-focus";
import type { AppStateDocument } from "../state/document";
import { sanitizeFollowerAlertThemeId, sanitizeJoinAnimation } from "../state/sanitize";
import { joinTemplates } from "../themes/catalogs";

type Snapshot = Record<string, unknown> | undefined;

export function resolveJoinSettings(
  doc: AppStateDocument,
  snapshot: Snapshot,
  theme: string | undefined,
  search: URLSearchParams,
): AppStateDocument["joinOverlay"] {
  const settings = { ...doc.joinOverlay, ...(snapshot ?? {}) } as AppStateDocument["joinOverlay"];
  if (typeof snapshot?.joinAnimation === "string") settings.animation = sanitizeJoinAnimation(snapshot.joinAnimation);
  if (theme && joinTemplates.some((t) => t.id === theme)) settings.templateId = theme;
  const fromAddress = search.get("joinAnimation") || search.get("animation");
  if (fromAddress) settings.animation = sanitizeJoinAnimation(fromAddress);
  return settings;
}

export function resolveBrandingSettings(
  doc: AppStateDocument,
  snapshot: Snapshot,
  theme: string | undefined,
): AppStateDocument["brandingFocusOverlay"] {
  const settings = { ...doc.brandingFocusOverlay, ...(snapshot ?? {}) } as AppStateDocument["brandingFocusOverlay"];
  const preset = acceptedBrandingPreset(theme);
  if (preset) settings.animationPreset = preset;
  return settings;
}

export function resolveFollowerSettings(
  doc: AppStateDocument,
  snapshot: Snapshot,
  theme: string | undefined,
): AppStateDocument["followerAlertOverlay"] {
  const settings = { ...doc.followerAlertOverlay, ...(snapshot ?? {}) } as AppStateDocument["followerAlertOverlay"];
  if (theme && sanitizeFollowerAlertThemeId(theme) === theme) settings.themeId = theme;
  return settings;
}
