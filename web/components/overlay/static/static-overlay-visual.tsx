"use client";

// One media item (picture, animated GIF or vector animation) at its size and
// place on a transparent page; the studio uses it for previews. A file that
// cannot be loaded shows nothing, never a broken-picture sign.
import { useState, type CSSProperties } from "react";
import { isDesktop } from "@/lib/native-bridge";
import { desktopOverlayFallbackOrigin } from "@/lib/origins";
import { isDotLottieSource, staticBoxPlacement, staticSourceAddress } from "@/lib/static-overlay/static-source";
import type { StaticOverlayItem } from "@/lib/state/document";
import { DotLottieCanvas, JsonLottieSvg } from "./lottie-players";

export interface StaticOverlayVisualProps {
  item: StaticOverlayItem | undefined;
  sessionId?: string;
  assetOrigin?: string;
  preview?: boolean;
}

function MediaImage({ src, fit }: { src: string; fit: StaticOverlayItem["fit"] }) {
  const [failed, setFailed] = useState<string | undefined>(undefined);
  if (failed === src) return null;
  return (
    <img src={src} alt="" draggable={false} onError={() => setFailed(src)} style={{ width: "100%", height: "100%", objectFit: fit, display: "block" }} />
  );
}

export function StaticOverlayVisual({ item, sessionId, assetOrigin, preview = false }: StaticOverlayVisualProps) {
  if (!item || !item.enabled) return null;
  // The program's windows are not served by the local server: they ask it by its origin.
  const origin = assetOrigin ?? (isDesktop() ? desktopOverlayFallbackOrigin : undefined);
  const src = staticSourceAddress(item, { sessionId, assetOrigin: origin });
  if (!src) return null;

  const layer: CSSProperties = {
    position: preview ? "relative" : "fixed",
    inset: 0,
    width: preview ? "100%" : undefined,
    height: preview ? "100%" : undefined,
    overflow: "hidden",
    background: item.backgroundTransparent ? "transparent" : "#000",
    pointerEvents: "none",
  };
  const box: CSSProperties = {
    position: "absolute",
    width: item.width,
    height: item.height,
    opacity: item.opacity,
    pointerEvents: "none",
    ...staticBoxPlacement(item.position),
  };
  let media;
  if (item.assetKind === "lottie") {
    media = isDotLottieSource(item, src) ? (
      <DotLottieCanvas src={src} fit={item.fit} loop={item.loop} />
    ) : (
      <JsonLottieSvg src={src} loop={item.loop} />
    );
  } else {
    media = <MediaImage src={src} fit={item.fit} />;
  }
  return (
    <div className="velmo-static-overlay" style={layer} data-item-id={item.id}>
      <div className="velmo-static-box" style={box}>
        {media}
      </div>
    </div>
  );
}
