"use client";

import { useEffect, useState, type CSSProperties } from "react";
import type { OverlayKind } from "@/lib/overlay-routes";

const stageWidth = 1080;
const stageHeight = 1920;

/** The stage's scale that fits a 1080 x 1920 stage into the window. */
export function fitStageScale(width: number, height: number): number {
  if (!(width > 0) || !(height > 0)) return 1;
  return Math.min(width / stageWidth, height / stageHeight);
}

/**
 * The transparent overlay stage a browser source shows, scaled to the window.
 * The renderer of each kind is mounted here once it exists; until then the
 * stage stays empty.
 */
export function DesktopOverlayPage({ kind }: { kind: OverlayKind }) {
  const [scale, setScale] = useState(1);

  useEffect(() => {
    const root = document.documentElement;
    root.classList.add("velmo-overlay-document");
    const debug = new URLSearchParams(window.location.search).get("debugLayout") === "1";
    root.classList.toggle("velmo-debug-layout", debug);
    const fit = () => setScale(fitStageScale(window.innerWidth, window.innerHeight));
    fit();
    window.addEventListener("resize", fit);
    return () => {
      window.removeEventListener("resize", fit);
      root.classList.remove("velmo-overlay-document", "velmo-debug-layout");
    };
  }, []);

  return (
    <div
      className="velmo-overlay-document-seed velmo-overlay-scale-root"
      style={{ "--velmo-overlay-scale": scale } as CSSProperties}
    >
      <div className="velmo-overlay-scale-stage" data-overlay-kind={kind} />
    </div>
  );
}
