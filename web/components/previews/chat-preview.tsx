"use client";

// A chat overlay's look with made-up traffic, drawn by the same visual as the
// browser source: the live chat list adds a sample every 0.9 to 1.8 s, the
// featured chat cycles one sample through entering, visible and exiting.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { chatExitAnimationClass, getChatFlow } from "@/lib/chat/chat-flow";
import { overflowExitTiming } from "@/lib/chat/chat-list";
import {
  chatPreviewRestartKey,
  featuredPhaseMs,
  livePreviewId,
  previewEntry,
  previewFallbackText,
  previewFitScale,
  previewSampleComments,
  previewVisibleCount,
  type FeaturedPhase,
} from "@/lib/chat/preview-samples";
import type { ChatOverlaySettings } from "@/lib/state/document";
import { fillTemplate } from "@/lib/themes/fill-template";
import { getThemeForOverlay } from "@/lib/themes/theme-for-overlay";
import { playChatEnterAnimation } from "../overlay/chat/chat-enter-animation";
import { ChatOverlayVisual, type ChatExitCopy, type DrawnChatEntry } from "../overlay/chat/chat-overlay-visual";
import { measureExitCopies } from "../overlay/chat/exit-copies";
import { useChatItemMotion } from "../overlay/chat/use-chat-item-motion";
import { SandboxedChatPreview } from "./sandboxed-chat-preview";

function FitFrame({ children }: { children: React.ReactNode }) {
  const frame = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const [scale, setScale] = useState(1);
  useLayoutEffect(() => {
    const measure = () => {
      if (frame.current && content.current) setScale(previewFitScale(frame.current.clientHeight, content.current.scrollHeight));
    };
    measure();
    if (typeof ResizeObserver === "undefined" || !content.current) return;
    const observer = new ResizeObserver(measure);
    observer.observe(content.current);
    return () => observer.disconnect();
  });
  return (
    <div ref={frame} className="relative h-[360px] overflow-hidden rounded-2xl">
      <div ref={content} className="absolute inset-x-0 bottom-0" style={{ transform: `scale(${scale})`, transformOrigin: "bottom center" }}>
        {children}
      </div>
    </div>
  );
}

function LiveChatPreview({ overlay }: { overlay: ChatOverlaySettings }) {
  const [items, setItems] = useState<DrawnChatEntry[]>([]);
  const [exiting, setExiting] = useState<ChatExitCopy[]>([]);
  const itemRefs = useRef(new Map<string, HTMLElement>());
  const viewportRef = useRef<HTMLDivElement | null>(null);
  const exitKey = useRef(0);
  // Read by the timer: edits reach the next item without a restart, and the
  // list is always the one last drawn.
  const latest = useRef({ overlay, items: [] as DrawnChatEntry[] });
  useEffect(() => {
    latest.current.overlay = overlay;
  });
  useChatItemMotion(items, overlay, itemRefs);

  const add = useCallback((p: number) => {
    const { overlay: o, items: shown } = latest.current;
    const theme = getThemeForOverlay(o);
    let html: string;
    try {
      html = fillTemplate(theme.html, previewEntry(previewSampleComments[p % previewSampleComments.length], livePreviewId(p)), o.visibleFields).trim();
    } catch {
      html = "";
    }
    if (!html) return;
    const visible = previewVisibleCount(o.maxMessages);
    const overflow = shown.length + 1 - visible;
    if (overflow > 0) {
      const leaving = shown.slice(shown.length - overflow);
      const drawn = { itemRefs: itemRefs.current, viewport: viewportRef.current };
      const timing = (k: number, count: number) => overflowExitTiming(k, count, o.animationOut);
      const copies = measureExitCopies(leaving, drawn, timing, (item) => item.html, () => ++exitKey.current);
      for (const copy of copies) setTimeout(() => setExiting((all) => all.filter((c) => c.key !== copy.key)), copy.removeAfterMs);
      setExiting((all) => [...all, ...copies]);
    }
    const added: DrawnChatEntry = { id: livePreviewId(p), lifecycle: "active", html };
    latest.current.items = [added, ...shown].slice(0, visible);
    setItems(latest.current.items);
  }, []);

  useEffect(() => {
    let p = 0;
    let timer: ReturnType<typeof setTimeout>;
    const next = () => {
      add(p);
      p += 1;
      timer = setTimeout(next, 900 + Math.random() * 900);
    };
    next();
    return () => clearTimeout(timer);
  }, [add]);

  const theme = useMemo(() => getThemeForOverlay(overlay), [overlay]);
  return (
    <ChatOverlayVisual
      overlay={overlay}
      theme={theme}
      messages={items}
      exitingMessages={exiting}
      viewportRef={viewportRef}
      itemRefs={itemRefs}
      previewMode
      previewKind="live-chat"
    />
  );
}

function FeaturedChatPreview({ overlay }: { overlay: ChatOverlaySettings }) {
  const [cycle, setCycle] = useState({ i: 0, phase: "entering" as FeaturedPhase });
  const itemRefs = useRef(new Map<string, HTMLElement>());
  const theme = useMemo(() => getThemeForOverlay(overlay), [overlay]);
  const html = useMemo(() => {
    if (!theme.html.trim()) return "";
    try {
      const sample = previewSampleComments[cycle.i % previewSampleComments.length];
      return fillTemplate(theme.html, previewEntry(sample, `featured-${cycle.i}`), overlay.visibleFields).trim();
    } catch {
      return "";
    }
  }, [theme, overlay.visibleFields, cycle.i]);

  useEffect(() => {
    if (!html) return;
    const timer = setTimeout(
      () =>
        setCycle((c) =>
          c.phase === "entering" ? { ...c, phase: "visible" } : c.phase === "visible" ? { ...c, phase: "exiting" } : { i: c.i + 1, phase: "entering" },
        ),
      featuredPhaseMs[cycle.phase],
    );
    return () => clearTimeout(timer);
  }, [cycle, html]);

  useLayoutEffect(() => {
    if (cycle.phase !== "entering") return;
    const element = itemRefs.current.get(`featured-${cycle.i}`);
    if (!element) return;
    element.style.zIndex = "1";
    const animation = playChatEnterAnimation(element, overlay, getChatFlow(overlay).enterOffset, 0);
    return () => animation?.cancel();
  }, [cycle, overlay]);

  const messages: DrawnChatEntry[] = html
    ? [
        {
          id: `featured-${cycle.i}`,
          lifecycle: "active",
          html,
          className: cycle.phase === "exiting" ? chatExitAnimationClass(overlay.animationOut) : undefined,
        },
      ]
    : [];
  return (
    <ChatOverlayVisual
      overlay={overlay}
      theme={theme}
      messages={messages}
      itemRefs={itemRefs}
      previewMode
      previewKind="featured-chat"
      previewFallback={html ? undefined : previewFallbackText}
    />
  );
}

/**
 * The preview of one chat overlay; rebuilt from scratch when a setting that
 * shapes the list changes. A custom template is drawn only inside a
 * sandboxed frame, the built-in themes on the page itself.
 */
export function ChatPreview({ overlay }: { overlay: ChatOverlaySettings }) {
  if (overlay.useCustomTheme === true) return <SandboxedChatPreview overlay={overlay} />;
  const key = chatPreviewRestartKey(overlay);
  return (
    <FitFrame>
      {overlay.id === "chat-highlight" ? (
        <FeaturedChatPreview key={key} overlay={overlay} />
      ) : (
        <LiveChatPreview key={key} overlay={overlay} />
      )}
    </FitFrame>
  );
}
