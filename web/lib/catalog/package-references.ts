// Text forms in which a theme or welcome animation from an installed overlay
// package is stored, and which package records may supply them.
export interface PackageReference {
  packageId: string;
  version: string;
}

const themePrefix = "remote-package:";
const animationPrefix = "remote-animation:";

function parse(text: unknown, prefix: string): PackageReference | undefined {
  if (typeof text !== "string" || !text.startsWith(prefix)) return undefined;
  const rest = text.slice(prefix.length);
  const at = rest.lastIndexOf("@");
  if (at <= 0 || at === rest.length - 1) return undefined;
  return { packageId: rest.slice(0, at), version: rest.slice(at + 1) };
}

export const encodeRemotePackageThemeId = (packageId: string, version: string) => `${themePrefix}${packageId}@${version}`;
export const parseRemotePackageThemeId = (text: unknown) => parse(text, themePrefix);
export const encodeRemotePackageAnimationId = (packageId: string, version: string) =>
  `${animationPrefix}${packageId}@${version}`;
export const parseRemotePackageAnimationId = (text: unknown) => parse(text, animationPrefix);

const packageFeatureKeys = new Set([
  "live-chat",
  "welcome-alert",
  "follow-notice",
  "live-analytics",
  "like-leaderboard",
  "gift-leaderboard",
  "featured-chat",
  "gift-showcase",
  "heart-effects",
  "like-notification",
  "brand-showcase",
  "media-overlay",
  "chat-dock",
  "youtube-playlist",
  "obs-trigger",
  "notif-sound-alert",
  "heart-check-in",
  "superfan-hub",
  "help-center",
]);

/** The key back when packages may target that feature; nothing otherwise. */
export function remotePackageFeatureKey(key: unknown): string | undefined {
  return typeof key === "string" && packageFeatureKeys.has(key) ? key : undefined;
}

export interface InstalledPackageInfo {
  packageId: string;
  version: string;
  featureKey?: string;
  packageType?: string;
  slot?: string;
  displayName?: string;
  templateId?: string;
  description?: string;
}

/** True for an animation package of the welcome alert's animation slot. */
export function isRemoteWelcomeAnimationPackage(record: Partial<InstalledPackageInfo>): boolean {
  return (
    record.packageType === "animation" &&
    record.featureKey === "welcome-alert" &&
    (!record.slot || record.slot === "welcome-alert.animation")
  );
}
