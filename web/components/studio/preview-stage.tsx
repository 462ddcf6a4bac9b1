"use client";

// The preview stage of the studio's dialogs: a stage of a fixed base size,
// centred in its box and scaled to fit (never above 1, never below the
// minimum scale), re-fitted whenever the box changes size.
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "@/lib/utils";

/** max(minimum, min(1, box width / base width, box height / base height)). */
export function previewStageScale(boxWidth: number, boxHeight: number, width: number, height: number, minScale = 0.35): number {
  if (!(width > 0) || !(height > 0)) return 1;
  return Math.max(minScale, Math.min(1, boxWidth / width, boxHeight / height));
}

export function PreviewStage({
  width,
  height,
  minScale = 0.35,
  className,
  children,
}: {
  width: number;
  height: number;
  minScale?: number;
  className?: string;
  children?: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const [scale, setScale] = useState(minScale);
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    const fit = () => setScale(previewStageScale(element.clientWidth, element.clientHeight, width, height, minScale));
    fit();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(fit);
    observer.observe(element);
    return () => observer.disconnect();
  }, [width, height, minScale]);
  return (
    <div ref={box} data-testid="preview-stage" className={cn("overlay-preview-surface relative h-[360px] w-full overflow-hidden rounded-lg", className)}>
      <div
        className="absolute left-1/2 top-1/2"
        style={{ width, height, transform: `translate(-50%, -50%) scale(${scale})`, transformOrigin: "center" }}
      >
        <div className="relative h-full w-full overflow-hidden">{children}</div>
      </div>
    </div>
  );
}
