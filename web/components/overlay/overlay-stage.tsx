"use client";

import { useEffect, useState, type CSSProperties, type ReactNode } from "react";
import { overlayStageScale } from "@/lib/overlay/overlay-params";

/**
 * The 1080 x 1920 stage scaled into the browser source. The scale is measured
 * on the first animation frame and on every resize; the stage stays hidden
 * until then so it never flashes at the wrong size.
 */
export function OverlayStage({ children, kind, scaled = true }: { children?: ReactNode; kind: string; scaled?: boolean }) {
  const [scale, setScale] = useState<number | undefined>(undefined);
  useEffect(() => {
    // Outlines of the layout boxes for a page opened with debugLayout=1.
    const root = document.documentElement;
    root.classList.toggle("velmo-debug-layout", new URLSearchParams(window.location.search).get("debugLayout") === "1");
    return () => root.classList.remove("velmo-debug-layout");
  }, []);

  useEffect(() => {
    if (!scaled) return;
    const measure = () => setScale(overlayStageScale(window.innerWidth, window.innerHeight));
    const frame = requestAnimationFrame(measure);
    window.addEventListener("resize", measure);
    window.visualViewport?.addEventListener("resize", measure);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("resize", measure);
      window.visualViewport?.removeEventListener("resize", measure);
    };
  }, [scaled]);

  if (!scaled) {
    return (
      <div className="velmo-overlay-scale-root velmo-overlay-document-seed" data-overlay-kind={kind}>
        {children}
      </div>
    );
  }
  const style = {
    "--velmo-overlay-scale": scale ?? 1,
    "--velmo-overlay-canvas-width": "1080px",
    "--velmo-overlay-canvas-height": "1920px",
  } as CSSProperties;
  return (
    <div className="velmo-overlay-scale-root velmo-overlay-document-seed" style={style}>
      <div
        className="velmo-overlay-scale-stage"
        data-overlay-kind={kind}
        style={{ visibility: scale === undefined ? "hidden" : "visible" }}
      >
        {children}
      </div>
    </div>
  );
}
