// The settings of the viewer status, media and YouTube overlays: the state
// document's section, then the studio's snapshot, then what the address
// accepts for the kind.
import { findStaticItem } from "../static-overlay/static-source";
import type { AppStateDocument, StaticOverlayItem } from "../state/document";
import { sanitizeViewerStatusThemeId, sanitizeYouTubePlaylistFontFamily } from "../state/sanitize";
import { playerTemplateIds, playlistTemplateIds } from "../youtube/templates";

type Snapshot = Record<string, unknown> | undefined;

export function resolveViewerStatusSettings(doc: AppStateDocument, snapshot: Snapshot, theme: string | undefined) {
  const settings = { ...doc.viewerStatusOverlay, ...(snapshot ?? {}) } as AppStateDocument["viewerStatusOverlay"];
  if (theme && sanitizeViewerStatusThemeId(theme) === theme) settings.themeId = theme;
  return settings;
}

export function resolveStaticItem(doc: AppStateDocument, search: URLSearchParams): StaticOverlayItem | undefined {
  return findStaticItem(doc.staticOverlay.items, search.get("itemId") ?? "");
}

export interface YouTubeOverlaySettings {
  kind: "player" | "playlist";
  template: string;
  visualizer?: string;
  fontFamily: string;
}

const text = (value: unknown) => (typeof value === "string" ? value : undefined);

export function resolveYouTubeSettings(
  doc: AppStateDocument,
  snapshot: Snapshot,
  kind: "player" | "playlist",
  search: URLSearchParams,
): YouTubeOverlaySettings {
  const merged: Record<string, unknown> = { ...doc.youtubePlaylistOverlay[kind], ...(snapshot ?? {}) };
  const theme = search.get("theme") ?? "";
  const accepted = (kind === "player" ? playerTemplateIds : playlistTemplateIds).includes(theme) ? theme : undefined;
  return {
    kind,
    template: accepted ?? text(merged.template) ?? "",
    visualizer: kind === "player" ? (search.get("visualizer") ?? text(merged.visualizer)) : undefined,
    fontFamily: sanitizeYouTubePlaylistFontFamily(merged.fontFamily),
  };
}
