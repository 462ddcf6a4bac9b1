"use client";

// A design drawn at a fixed size and scaled to fit its parent, centred, and
// kept fitting as the parent resizes. Previews pass margin 0.
import { useEffect, useRef, useState, type CSSProperties, type ReactNode } from "react";

export function autoStageScale(parentWidth: number, parentHeight: number, width: number, height: number, margin: number): number {
  if (!(parentWidth > 0) || !(parentHeight > 0)) return 1;
  return Math.max(0.1, Math.min((parentWidth - margin) / width, (parentHeight - margin) / height));
}

export function AutoScaleOverlayStage({
  width,
  height,
  margin = 32,
  className,
  children,
}: {
  width: number;
  height: number;
  margin?: number;
  className?: string;
  children: ReactNode;
}) {
  const outer = useRef<HTMLDivElement | null>(null);
  const [scale, setScale] = useState<number | undefined>(undefined);

  useEffect(() => {
    const element = outer.current;
    if (!element) return;
    const measure = () => setScale(autoStageScale(element.clientWidth, element.clientHeight, width, height, margin));
    measure();
    const observer = typeof ResizeObserver === "undefined" ? undefined : new ResizeObserver(measure);
    observer?.observe(element);
    window.addEventListener("resize", measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [width, height, margin]);

  const inner: CSSProperties = {
    position: "absolute",
    left: "50%",
    top: "50%",
    width,
    height,
    transform: `translate(-50%, -50%) scale(${scale ?? 1})`,
    visibility: scale === undefined ? "hidden" : "visible",
  };
  return (
    <div ref={outer} className={className} style={{ position: "absolute", inset: 0, overflow: "hidden", pointerEvents: "none" }}>
      <div style={inner}>{children}</div>
    </div>
  );
}
