// The theme options a studio card offers: the built-in list of its theme
// source, followed by the installed packages made for its feature.
import { builtInThemes, highlightThemeOrder } from "../themes/chat-themes";
import { followerAlertThemes, giftAlertThemes, joinTemplates, type CatalogTheme } from "../themes/catalogs";
import { featureKeyFromSlug, type FeatureCard, type ThemeSource } from "./features";
import { encodeRemotePackageThemeId, remotePackageFeatureKey, type InstalledPackageInfo } from "./package-references";
import {
  absenThemes,
  accents,
  brandingFocusThemes,
  giftLeaderboardThemes,
  leaderboardLikeThemes,
  likeAlertThemes,
  likeThemes,
  placeholderThemes,
  viewerStatusThemes,
  type ThemeListEntry,
} from "./theme-lists";

export interface ThemeOption extends ThemeListEntry {
  remotePackage?: { packageId: string; version: string };
}

const packageThemeDescription = "Paket overlay dari katalog cloud VELMO.";

const withAccents = (list: readonly CatalogTheme[]): ThemeOption[] =>
  list.map((theme, i) => ({ id: theme.id, name: theme.name, description: theme.description, accent: accents[i % 5] }));

const highlightOnly = new Set(highlightThemeOrder.slice(0, 4));

function chatOptions(feature: Pick<FeatureCard, "overlayKind"> | undefined): ThemeOption[] {
  if (feature?.overlayKind === "highlight") {
    const themes = highlightThemeOrder
      .map((id) => builtInThemes.find((t) => t.id === id))
      .filter((t) => t !== undefined);
    return withAccents(themes);
  }
  return withAccents(builtInThemes.filter((t) => !highlightOnly.has(t.id as (typeof highlightThemeOrder)[number])));
}

function builtInOptions(source: ThemeSource | string, feature: Pick<FeatureCard, "overlayKind"> | undefined): ThemeOption[] {
  switch (source) {
    case "chat":
      return chatOptions(feature);
    case "join":
      return withAccents(joinTemplates);
    case "follower-alert":
      return withAccents(followerAlertThemes);
    case "gift":
      return giftAlertThemes.map(({ id, name, description, accent }) => ({ id, name, description, accent }));
    case "absen":
      return [...absenThemes];
    case "gift-leaderboard":
      return [...giftLeaderboardThemes];
    case "like":
      return [...likeThemes];
    case "like-alert":
      return [...likeAlertThemes];
    case "branding":
      return [...brandingFocusThemes];
    case "viewer-status":
      return [...viewerStatusThemes];
    case "like-leaderboard":
      return [...leaderboardLikeThemes];
    default:
      return [...placeholderThemes];
  }
}

function packageOptions(
  feature: Pick<FeatureCard, "slug"> | undefined,
  packages: readonly InstalledPackageInfo[],
): ThemeOption[] {
  const key = feature ? featureKeyFromSlug(feature.slug) : undefined;
  if (!key) return [];
  return packages
    .filter((p) => remotePackageFeatureKey(p.featureKey) === key && ["theme", "template"].includes(p.packageType ?? "theme"))
    .map((p, i) => ({
      id: encodeRemotePackageThemeId(p.packageId, p.version),
      name: p.displayName || p.templateId || p.packageId,
      description: p.description || packageThemeDescription,
      accent: accents[(i + 4) % 5],
      remotePackage: { packageId: p.packageId, version: p.version },
    }));
}

/** Built-in options of the source, then the installed package themes of the card's feature. */
export function getThemeOptions(
  source: ThemeSource | string,
  feature?: Pick<FeatureCard, "slug" | "overlayKind">,
  packages: readonly InstalledPackageInfo[] = [],
): ThemeOption[] {
  return [...builtInOptions(source, feature), ...packageOptions(feature, packages)];
}
