"use client";

// The renderers of the viewer status, media, song-request and YouTube
// overlay kinds with the settings the host resolved for them.
import type { OverlayParams } from "@/lib/overlay/overlay-params";
import { resolveStaticItem, resolveViewerStatusSettings } from "@/lib/overlay/media-queue-settings";
import type { OverlayKind } from "@/lib/overlay-routes";
import type { AppStateDocument } from "@/lib/state/document";
import { SongRequestRuntime } from "./song-request/song-request-runtime";
import { StaticOverlayRuntime } from "./static/static-overlay-runtime";
import { ViewerStatusRuntime } from "./viewer-status/viewer-status-runtime";

export const mediaQueueKinds: readonly OverlayKind[] = ["viewer-status", "static", "song-request"];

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
    default:
      return null;
  }
}
