"use client";

// The preview of a chat overlay drawn with a custom template. A template comes
// from a file that streamers share, so besides being cleaned it is shown only
// as markup inside a frame that runs no script and has an origin of its own:
// even markup the cleaner missed can neither run nor reach the program's
// commands or local API. The same visual as the overlay is rendered to markup
// each time the sample entries change, with the page's style sheets; two
// frames take turns so that a new document is shown only once it has loaded.
import { useEffect, useMemo, useState, type CSSProperties } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { getChatFlow, chatExitAnimationClass } from "@/lib/chat/chat-flow";
import {
  chatPreviewRestartKey,
  featuredPhaseMs,
  livePreviewId,
  previewEntry,
  previewFallbackText,
  previewSampleComments,
  previewVisibleCount,
  type FeaturedPhase,
} from "@/lib/chat/preview-samples";
import type { ChatOverlaySettings } from "@/lib/state/document";
import { fillTemplate } from "@/lib/themes/fill-template";
import { getThemeForOverlay } from "@/lib/themes/theme-for-overlay";
import type { ChatTheme } from "@/lib/themes/chat-themes";
import { chatEnterMotion } from "../overlay/chat/chat-enter-animation";
import { ChatOverlayVisual, type DrawnChatEntry } from "../overlay/chat/chat-overlay-visual";

/** What the frame is sandboxed to: nothing at all (no scripts, no forms, no navigation, an opaque origin). */
export const templateFrameSandbox = "";

const enteringClass = "velmo-frame-entering";

/** The enter animation of the overlay as a style sheet for the newest entry (the frame runs no script). */
export function enterAnimationCss(overlay: Pick<ChatOverlaySettings, "animationIn">, enterOffset: string): string {
  const motion = chatEnterMotion(overlay, enterOffset);
  if (!motion) return "";
  const last = motion.frames.length - 1;
  const steps = motion.frames
    .map((frame, i) => `${Math.round((i / Math.max(1, last)) * 100)}% { opacity: ${String(frame.opacity)}; transform: ${String(frame.transform)}; }`)
    .join(" ");
  return `@keyframes velmo-frame-enter { ${steps} }
.${enteringClass} .chat-motion-shell { animation: velmo-frame-enter ${motion.durationMs}ms ${motion.easing} both; }`;
}

function entryHtml(theme: ChatTheme, overlay: ChatOverlaySettings, sample: number, id: string): string {
  try {
    return fillTemplate(theme.html, previewEntry(previewSampleComments[sample % previewSampleComments.length], id), overlay.visibleFields).trim();
  } catch {
    return "";
  }
}

/** The live chat's sample entries, newest first: one more every 0.9 to 1.8 s, as many as the list shows. */
function useLiveEntries(overlay: ChatOverlaySettings, theme: ChatTheme): DrawnChatEntry[] {
  const [count, setCount] = useState(1);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout>;
    const next = () => {
      timer = setTimeout(() => {
        setCount((c) => c + 1);
        next();
      }, 900 + Math.random() * 900);
    };
    next();
    return () => clearTimeout(timer);
  }, []);
  return useMemo(() => {
    const entries: DrawnChatEntry[] = [];
    const visible = previewVisibleCount(overlay.maxMessages);
    for (let p = count - 1; p >= 0 && entries.length < visible; p -= 1) {
      const id = livePreviewId(p);
      const html = entryHtml(theme, overlay, p, id);
      if (html) entries.push({ id, lifecycle: "active", html, className: p === count - 1 ? enteringClass : undefined });
    }
    return entries;
  }, [count, overlay, theme]);
}

/** The featured chat's one sample, cycling through entering, visible and exiting. */
function useFeaturedEntries(overlay: ChatOverlaySettings, theme: ChatTheme): DrawnChatEntry[] {
  const [cycle, setCycle] = useState({ i: 0, phase: "entering" as FeaturedPhase });
  const id = `featured-${cycle.i}`;
  const html = entryHtml(theme, overlay, cycle.i, id);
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
  if (!html) return [];
  const className = cycle.phase === "entering" ? enteringClass : cycle.phase === "exiting" ? chatExitAnimationClass(overlay.animationOut) : undefined;
  return [{ id, lifecycle: "active", html, className }];
}

/** The page's own style sheets, to be linked or copied into the frame's document. */
function pageStyleMarkup(): string {
  if (typeof document === "undefined") return "";
  return Array.from(document.head.querySelectorAll<HTMLElement>('link[rel="stylesheet"], style'))
    .map((node) =>
      node instanceof HTMLLinkElement
        ? `<link rel="stylesheet" href="${node.href.replace(/&/g, "&amp;").replace(/"/g, "&quot;")}">`
        : `<style>${(node.textContent ?? "").replace(/<\/style/gi, "<\\/style")}</style>`,
    )
    .join("");
}

const frameCss = `html, body { margin: 0; height: 100%; overflow: hidden; background: transparent !important; color-scheme: normal !important; }
.velmo-frame-stage { position: relative; height: 100%; overflow: hidden; padding: 0; background: none; }`;

function frameDocument(overlay: ChatOverlaySettings, theme: ChatTheme, messages: DrawnChatEntry[], styles: string, rootClass: string): string {
  const visual = renderToStaticMarkup(
    <ChatOverlayVisual
      overlay={overlay}
      theme={theme}
      messages={messages}
      previewMode
      previewKind={overlay.id === "chat-highlight" ? "featured-chat" : "live-chat"}
      previewFallback={messages.length === 0 ? previewFallbackText : undefined}
    />,
  );
  const enter = enterAnimationCss(overlay, getChatFlow(overlay).enterOffset);
  const rootClassAttribute = rootClass.replace(/[^\w\s-]/g, "");
  return `<!doctype html><html class="${rootClassAttribute}"><head><meta charset="utf-8">${styles}<style>${frameCss}\n${enter}</style></head><body><div class="chat-preview-compact-frame velmo-frame-stage"><div class="absolute inset-x-0 bottom-0">${visual}</div></div></body></html>`;
}

interface Turns {
  docs: [string, string];
  /** The frame on show. */
  front: 0 | 1;
  /** The frame given the newest document. */
  newest: 0 | 1;
}

/** Two sandboxed frames taking turns: a new document goes to the hidden one and is shown once it has loaded. */
function TurnFrames({ title, doc }: { title: string; doc: string }) {
  const [turns, setTurns] = useState<Turns>({ docs: [doc, ""], front: 0, newest: 0 });
  if (doc !== turns.docs[turns.newest]) {
    const back = turns.front === 0 ? 1 : 0;
    const docs: [string, string] = [...turns.docs];
    docs[back] = doc;
    setTurns({ docs, front: turns.front, newest: back });
  }
  const style = (shown: boolean): CSSProperties => ({ colorScheme: "normal", opacity: shown ? 1 : 0 });
  return (
    <>
      {([0, 1] as const).map((slot) => (
        <iframe
          key={slot}
          title={title}
          sandbox={templateFrameSandbox}
          srcDoc={turns.docs[slot]}
          data-shown={turns.front === slot ? "true" : "false"}
          aria-hidden={turns.front === slot ? undefined : true}
          tabIndex={-1}
          onLoad={() => setTurns((t) => (t.newest === slot && t.front !== slot ? { ...t, front: slot } : t))}
          className="pointer-events-none absolute inset-0 h-full w-full border-0 bg-transparent"
          style={style(turns.front === slot)}
        />
      ))}
    </>
  );
}

interface FrameProps {
  overlay: ChatOverlaySettings;
  theme: ChatTheme;
  page: { styles: string; rootClass: string };
}

const frameTitle = "Custom template preview";

function LiveFrames({ overlay, theme, page }: FrameProps) {
  const messages = useLiveEntries(overlay, theme);
  return <TurnFrames title={frameTitle} doc={frameDocument(overlay, theme, messages, page.styles, page.rootClass)} />;
}

function FeaturedFrames({ overlay, theme, page }: FrameProps) {
  const messages = useFeaturedEntries(overlay, theme);
  return <TurnFrames title={frameTitle} doc={frameDocument(overlay, theme, messages, page.styles, page.rootClass)} />;
}

function SandboxedPreview({ overlay }: { overlay: ChatOverlaySettings }) {
  const theme = useMemo(() => getThemeForOverlay(overlay), [overlay]);
  const [page] = useState(() => ({
    styles: pageStyleMarkup(),
    rootClass: typeof document === "undefined" ? "" : document.documentElement.className,
  }));
  return overlay.id === "chat-highlight" ? (
    <FeaturedFrames overlay={overlay} theme={theme} page={page} />
  ) : (
    <LiveFrames overlay={overlay} theme={theme} page={page} />
  );
}

/** The preview of a chat overlay with a custom template, in a sandboxed frame of the usual preview's size. */
export function SandboxedChatPreview({ overlay }: { overlay: ChatOverlaySettings }) {
  return (
    <div className="relative h-[360px] overflow-hidden rounded-2xl" data-testid="custom-template-preview">
      <SandboxedPreview key={chatPreviewRestartKey(overlay)} overlay={overlay} />
    </div>
  );
}
