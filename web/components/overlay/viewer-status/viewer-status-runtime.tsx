"use client";

// The overlay of "/overlay/viewer/status": polls the live status every
// 1.5 s and draws the card; a failed poll shows "OFF" with 0 and 0 until the
// next good answer. The preview draws a growing live sample instead.
import { useEffect, useState } from "react";
import { offlineViewerValues, previewViewerValues, viewerValues, type ViewerValues } from "@/lib/viewer-status/viewer-values";
import { OverlayDocument } from "../chat/use-overlay-document";
import { ViewerStatusVisual } from "./viewer-status-visual";

const pollPeriodMs = 1500;

function useViewerValues(preview: boolean): ViewerValues {
  const [values, setValues] = useState<ViewerValues>(preview ? previewViewerValues(0) : offlineViewerValues);
  useEffect(() => {
    if (preview) {
      let tick = 0;
      const timer = setInterval(() => setValues(previewViewerValues(++tick)), 1450);
      return () => clearInterval(timer);
    }
    let stopped = false;
    const poll = () => {
      fetch("/api/tiktok/status", { cache: "no-store" })
        .then((response) => response.json())
        .then(
          (body: unknown) => !stopped && setValues(viewerValues(body)),
          () => !stopped && setValues(offlineViewerValues),
        );
    };
    poll();
    const timer = setInterval(poll, pollPeriodMs);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [preview]);
  return values;
}

export function ViewerStatusRuntime({ overlay, preview = false }: { overlay: { themeId: string }; preview?: boolean }) {
  const values = useViewerValues(preview);
  const card = <ViewerStatusVisual themeId={overlay.themeId} preview={preview} {...values} />;
  if (preview) return card;
  return (
    <div style={{ position: "absolute", left: 0, right: 0, top: 48, display: "flex", justifyContent: "center" }}>
      <OverlayDocument />
      {card}
    </div>
  );
}
