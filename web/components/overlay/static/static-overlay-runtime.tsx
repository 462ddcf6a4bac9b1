"use client";

// The overlay of "/overlay/static": one media item of the streamer's list.
import type { StaticOverlayItem } from "@/lib/state/document";
import { useOverlayDocument } from "../chat/use-overlay-document";
import { StaticOverlayVisual } from "./static-overlay-visual";

export function StaticOverlayRuntime({ item, sessionId }: { item: StaticOverlayItem | undefined; sessionId: string }) {
  useOverlayDocument();
  return <StaticOverlayVisual item={item} sessionId={sessionId} />;
}
