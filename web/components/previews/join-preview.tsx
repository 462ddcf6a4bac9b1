"use client";

// The welcome alert's look with sample joins: the welcome renderer in demo
// mode, fed three joins per batch through the window event
// "velmo-demo-joins", so the preview looks exactly like the browser source.
import { useEffect, useRef } from "react";
import { JoinOverlayRuntime, demoJoinsEvent } from "@/components/overlay/join/join-overlay-runtime";
import { joinPreviewPeriod, previewJoins } from "@/lib/chat/preview-samples";
import type { AppStateDocument } from "@/lib/state/document";
import { cn } from "@/lib/utils";

export { demoJoinsEvent };

export function JoinPreview({ overlay, className }: { overlay: AppStateDocument["joinOverlay"]; className?: string }) {
  const batch = useRef(0);
  const restart = JSON.stringify([overlay.templateId, overlay.animation, overlay.visibleFields, overlay.statusText]);
  useEffect(() => {
    const send = () => {
      window.dispatchEvent(new CustomEvent(demoJoinsEvent, { detail: previewJoins(batch.current, Date.now()) }));
      batch.current += 1;
    };
    let repeat: ReturnType<typeof setInterval> | undefined;
    const first = setTimeout(() => {
      send();
      repeat = setInterval(send, joinPreviewPeriod(overlay.animation));
    }, 240);
    return () => {
      clearTimeout(first);
      clearInterval(repeat);
    };
    // The timers restart when the look or the status text changes; the batch number goes on.
  }, [restart, overlay.animation]);
  return (
    <div className={cn("join-preview-shell", className)} data-template={overlay.templateId}>
      {/* Built anew when the template or the animation changes. */}
      <JoinOverlayRuntime key={`${overlay.templateId}|${overlay.animation}`} overlay={overlay} demoOnly />
    </div>
  );
}
