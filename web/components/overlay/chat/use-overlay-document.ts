"use client";

import { useEffect } from "react";

/**
 * Marks the page as an overlay page while a renderer is mounted: the root
 * carries `velmo-overlay-document`, root and body are transparent and the body
 * does not scroll. Unmounting restores what was there.
 */
export function useOverlayDocument(): void {
  useEffect(() => {
    const root = document.documentElement;
    const body = document.body;
    const had = root.classList.contains("velmo-overlay-document");
    const saved = { root: root.style.background, body: body.style.background, overflow: body.style.overflow };
    root.classList.add("velmo-overlay-document");
    root.style.background = "transparent";
    body.style.background = "transparent";
    body.style.overflow = "hidden";
    return () => {
      if (!had) root.classList.remove("velmo-overlay-document");
      root.style.background = saved.root;
      body.style.background = saved.body;
      body.style.overflow = saved.overflow;
    };
  }, []);
}

/** Marks the page as an overlay page while mounted; for renderers that also draw previews. */
export function OverlayDocument(): null {
  useOverlayDocument();
  return null;
}
