"use client";

// Draws a chat overlay: the viewport, the list frame with its edge fade and
// every entry through the overlay's theme. The studio's previews use it too,
// so a preview looks exactly like the browser source.
import { useLayoutEffect, useRef, useState, type CSSProperties, type MutableRefObject, type RefObject } from "react";
import { chatListFrameSize, chatListScale, getChatFlow, visibleChatCount } from "@/lib/chat/chat-flow";
import type { ChatOverlaySettings } from "@/lib/state/document";
import type { ChatTheme } from "@/lib/themes/chat-themes";

export interface DrawnChatEntry {
  id: string;
  lifecycle: "active" | "exiting";
  html: string;
  className?: string;
  style?: CSSProperties;
}

export interface ChatExitCopy {
  key: number;
  id: string;
  html: string;
  delayMs: number;
  batchSize: number;
  exitClass: string;
  durationMs: number;
  dx?: string;
  dy?: string;
  rotate?: string;
  rect: { left: number; top: number; width: number; height: number };
}

export interface ChatOverlayVisualProps {
  overlay: ChatOverlaySettings;
  theme: ChatTheme;
  messages: DrawnChatEntry[];
  exitingMessages?: ChatExitCopy[];
  runtimeRef?: RefObject<HTMLElement | null>;
  viewportRef?: RefObject<HTMLDivElement | null>;
  itemRefs?: MutableRefObject<Map<string, HTMLElement>>;
  embedded?: boolean;
  previewMode?: boolean;
  previewKind?: "live-chat" | "featured-chat";
  previewFallback?: string;
}

const fixedCss = `.velmo-runtime .chat-bubble .velmo-window-title { color: #ffffff; }
.velmo-runtime .chat-bubble .gifter-level-badge { display: inline-flex; align-items: center; gap: 3px; }
.velmo-runtime .chat-bubble .gifter-level-gem { width: 1.05em; height: 1.05em; }
.velmo-runtime .chat-bubble .gifter-level-image { height: 1.35em; max-width: 4.8em; object-fit: contain; }`;

/** Prefixes every selector of a style sheet with the preview class (at-rules stay as they are). */
export function scopeCssToPreview(css: string): string {
  return css.replace(/(^|})(\s*)([^{}@]+)\{/g, (_whole, close: string, space: string, selectors: string) => {
    const scoped = selectors
      .split(",")
      .map((s) => s.trim())
      .filter(Boolean)
      .map((s) => (s.startsWith(".velmo-runtime-preview") ? s : `.velmo-runtime-preview ${s}`))
      .join(", ");
    return `${close}${space}${scoped} {`;
  });
}

interface StackFit {
  /** The stack's own (unscaled) size. */
  width: number;
  height: number;
  /** The room for the list frame's content: the stage less the safe areas and the frame's shadow padding. */
  roomWidth: number;
  roomHeight: number;
}

function px(value: string): number {
  return Number.parseFloat(value) || 0;
}

/**
 * The stack's size and the frame's room, followed as the cards change, or
 * null where they are not measured (previews, the featured chat, no layout).
 */
function useStackFit(stackRef: RefObject<HTMLDivElement | null>, frameRef: RefObject<HTMLDivElement | null>, measured: boolean) {
  const [fit, setFit] = useState<StackFit | null>(null);
  useLayoutEffect(() => {
    const stack = stackRef.current;
    const frame = frameRef.current;
    const viewport = frame?.closest(".chat-viewport");
    if (!measured || !stack || !frame || !(viewport instanceof HTMLElement) || typeof ResizeObserver === "undefined") {
      setFit(null);
      return;
    }
    const measure = () => {
      const v = getComputedStyle(viewport);
      const f = getComputedStyle(frame);
      const next: StackFit = {
        width: stack.offsetWidth,
        height: stack.offsetHeight,
        roomWidth: viewport.clientWidth - px(v.paddingLeft) - px(v.paddingRight) - px(f.paddingLeft) - px(f.paddingRight),
        roomHeight: viewport.clientHeight - px(v.paddingTop) - px(v.paddingBottom) - px(f.paddingTop) - px(f.paddingBottom),
      };
      setFit((last) =>
        last &&
        last.width === next.width &&
        last.height === next.height &&
        last.roomWidth === next.roomWidth &&
        last.roomHeight === next.roomHeight
          ? last
          : next,
      );
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(stack);
    observer.observe(viewport);
    return () => observer.disconnect();
  }, [stackRef, frameRef, measured]);
  return fit;
}

function stackOrigin(overlay: ChatOverlaySettings): string | undefined {
  if (overlay.id === "chat-highlight") return undefined;
  if (overlay.layout === "horizontal") return overlay.horizontalDirection === "right-to-left" ? "right bottom" : "left bottom";
  return overlay.verticalDirection === "bottom-to-top" ? "left bottom" : "left top";
}

export function ChatOverlayVisual({
  overlay,
  theme,
  messages,
  exitingMessages = [],
  runtimeRef,
  viewportRef,
  itemRefs,
  embedded = false,
  previewMode = false,
  previewKind: givenPreviewKind,
  previewFallback,
}: ChatOverlayVisualProps) {
  const featured = overlay.id === "chat-highlight";
  const previewKind = givenPreviewKind ?? (featured ? "featured-chat" : "live-chat");
  const flow = getChatFlow(overlay);
  const visible = visibleChatCount(overlay);
  const scale = chatListScale(overlay, visible, previewMode);
  const direction = overlay.layout === "horizontal" ? `horizontal-${overlay.horizontalDirection}` : `vertical-${overlay.verticalDirection}`;
  // On the stage the list frame is sized from the cards it shows (scaled as
  // they are drawn), so the visible entries are whole in every flow; where
  // they would not fit the stage at the list scale, they are drawn smaller.
  // Until they are measured the frame has the size the visible count suggests.
  const stackRef = useRef<HTMLDivElement | null>(null);
  const frameRef = useRef<HTMLDivElement | null>(null);
  const fit = useStackFit(stackRef, frameRef, !previewMode && !featured);
  const horizontal = overlay.layout === "horizontal";
  const drawnScale =
    fit && fit.width > 0 && fit.height > 0
      ? Math.min(scale, Math.max(0, fit.roomWidth) / fit.width, Math.max(0, fit.roomHeight) / fit.height)
      : scale;
  const frameLength = fit
    ? Math.ceil((horizontal ? fit.width : fit.height) * drawnScale)
    : chatListFrameSize(visible, scale);
  const frameCross = fit ? Math.ceil((horizontal ? fit.height : fit.width) * drawnScale) : undefined;
  const classes = [
    "velmo-runtime",
    `velmo-runtime-${overlay.id}`,
    `velmo-runtime-theme-${theme.id}`,
    embedded ? "velmo-runtime-embedded" : "",
    previewMode ? `velmo-runtime-preview velmo-runtime-preview-${previewKind}` : "",
  ].filter(Boolean);
  const rootStyle = {
    "--velmo-font-color": overlay.fontColor,
    "--velmo-visibility": `${overlay.visibilitySeconds}s`,
    "--velmo-enter-offset": flow.enterOffset,
    "--velmo-exit-offset": flow.exitOffset,
    "--velmo-edge-fade": overlay.edgeFade ? flow.fadeMask : "none",
    "--velmo-list-frame-size": `${frameLength}px`,
    "--velmo-list-frame-cross": frameCross === undefined ? undefined : `${frameCross}px`,
    fontFamily: overlay.fontFamily,
    fontSize: `${overlay.fontSize}px`,
    fontWeight: overlay.fontWeight,
  } as CSSProperties;
  const itemStyle: CSSProperties = {
    textShadow: overlay.textGlow ? `0 0 12px ${overlay.fontColor}` : undefined,
    filter: overlay.shadow ? "drop-shadow(0 12px 18px rgba(0,0,0,.3))" : undefined,
  };
  const origin = stackOrigin(overlay);
  const css = previewMode ? scopeCssToPreview(theme.css) : theme.css;

  return (
    <main ref={runtimeRef as RefObject<HTMLElement>} className={classes.join(" ")} style={rootStyle}>
      <style>{`${css}\n${fixedCss}`}</style>
      {previewMode && previewFallback ? <div className="velmo-preview-fallback">{previewFallback}</div> : null}
      <div ref={viewportRef} className={`chat-viewport chat-viewport-${direction}`}>
        <div className="chat-content-wrap">
          <div ref={frameRef} className={fit ? "chat-list-mask-frame chat-list-measured" : "chat-list-mask-frame"}>
            <div
              ref={stackRef}
              className="chat-stack"
              style={{
                flexDirection: featured ? "row" : flow.direction,
                transform: origin ? `scale(${drawnScale})` : undefined,
                transformOrigin: origin ?? "center",
              }}
            >
              {messages.map((entry) => (
                <div
                  key={entry.id}
                  ref={(element) => {
                    if (!itemRefs) return;
                    if (element) itemRefs.current.set(entry.id, element);
                    else itemRefs.current.delete(entry.id);
                  }}
                  data-entry-id={entry.id}
                  className={["runtime-item", entry.lifecycle === "exiting" ? "runtime-item-exiting" : "", entry.className ?? ""]
                    .filter(Boolean)
                    .join(" ")}
                  style={{ ...itemStyle, ...entry.style }}
                >
                  <div className="chat-motion-shell">
                    <div className="chat-theme-shell" dangerouslySetInnerHTML={{ __html: entry.html }} />
                  </div>
                </div>
              ))}
            </div>
          </div>
        </div>
      </div>
      {exitingMessages.map((copy) => (
        <div
          key={copy.key}
          className={["runtime-exiting", copy.exitClass].filter(Boolean).join(" ")}
          style={
            {
              position: "absolute",
              left: copy.rect.left,
              top: copy.rect.top,
              width: copy.rect.width,
              height: copy.rect.height,
              "--velmo-exit-delay": `${copy.delayMs}ms`,
              "--velmo-exit-z": 200 + copy.batchSize,
              "--velmo-idle-dx": copy.dx,
              "--velmo-idle-dy": copy.dy,
              "--velmo-idle-rotate": copy.rotate,
              textShadow: itemStyle.textShadow,
              filter: overlay.shadow ? "drop-shadow(0 12px 18px rgba(0,0,0,.22))" : undefined,
            } as CSSProperties
          }
        >
          <div className="chat-motion-shell">
            <div className="chat-theme-shell" dangerouslySetInnerHTML={{ __html: copy.html }} />
          </div>
        </div>
      ))}
    </main>
  );
}
