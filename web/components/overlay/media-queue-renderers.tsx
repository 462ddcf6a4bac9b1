"use client";

// The renderers of the viewer status, media, song-request and YouTube
// overlay kinds with the settings the host resolved for them.
import type { OverlayParams } from "@/lib/overlay/overlay-params";
import { resolveStaticItem, resolveViewerStatusSettings, resolveYouTubeSettings } from "@/lib/overlay/media-queue-settings";
import type { OverlayKind } from "@/lib/overlay-routes";
import type { AppStateDocument } from "@/lib/state/document";
import { SongRequestRuntime } from "./song-request/song-request-runtime";
import { StaticOverlayRuntime } from "./static/static-overlay-runtime";
import { ViewerStatusRuntime } from "./viewer-status/viewer-status-runtime";
import { YouTubePlaylistRuntime } from "./youtube/youtube-playlist-runtime";

export const mediaQueueKinds: readonly OverlayKind[] = [
  "viewer-status",
  "static",
  "song-request",
  "youtube-player",
  "youtube-playlist",
  "youtube-list",
];

export function MediaQueueRenderer({
  kind,
  doc,
  snapshot,
  params,
  search,
}: {
  kind: OverlayKind;
  doc: AppStateDocument;
  snapshot: Record<string, unknown> | undefined;
  params: OverlayParams;
  search: URLSearchParams;
}) {
  switch (kind) {
    case "viewer-status":
      return <ViewerStatusRuntime overlay={resolveViewerStatusSettings(doc, snapshot, params.theme)} />;
    case "static":
      return <StaticOverlayRuntime item={resolveStaticItem(doc, search)} sessionId={params.sid} />;
    case "song-request":
      return <SongRequestRuntime />;
    case "youtube-player":
      return <YouTubePlaylistRuntime {...resolveYouTubeSettings(doc, snapshot, "player", search)} />;
    case "youtube-playlist":
    case "youtube-list":
      return <YouTubePlaylistRuntime {...resolveYouTubeSettings(doc, snapshot, "playlist", search)} />;
    default:
      return null;
  }
}
