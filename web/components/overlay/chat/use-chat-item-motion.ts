"use client";

// Moves drawn chat items with the measured-rectangle technique after every
// change of the list: items that changed place slide from their old place,
// items whose text changed pulse, new items play the enter animation.
import { useLayoutEffect, useRef, type MutableRefObject } from "react";
import { getChatFlow } from "@/lib/chat/chat-flow";
import type { ChatOverlaySettings } from "@/lib/state/document";
import { playChatEnterAnimation } from "./chat-enter-animation";
import type { DrawnChatEntry } from "./chat-overlay-visual";

const moveEasing = "cubic-bezier(.2, .8, .2, 1)";

export function useChatItemMotion(
  messages: DrawnChatEntry[],
  overlay: ChatOverlaySettings,
  itemRefs: MutableRefObject<Map<string, HTMLElement>>,
  pulseId?: string,
): void {
  const previous = useRef<{ rects: Map<string, DOMRect>; html: Map<string, string> }>({ rects: new Map(), html: new Map() });
  const animations = useRef<Animation[]>([]);

  useLayoutEffect(() => {
    for (const animation of animations.current) animation.cancel();
    animations.current = [];
    const before = previous.current;
    const enterOffset = getChatFlow(overlay).enterOffset;
    const hadEntries = before.rects.size > 0;
    let fresh = 0;
    const rects = new Map<string, DOMRect>();
    const htmls = new Map<string, string>();
    messages.forEach((entry, a) => {
      const element = itemRefs.current.get(entry.id);
      if (!element) return;
      element.style.position = "relative";
      element.style.zIndex = String(messages.length - a);
      if (entry.lifecycle === "active") {
        element.style.transform = "";
        element.style.opacity = "1";
      }
      const rect = element.getBoundingClientRect();
      const old = before.rects.get(entry.id);
      if (old && typeof element.animate === "function") {
        const dx = old.left - rect.left;
        const dy = old.top - rect.top;
        if (Math.abs(dx) > 0.5 || Math.abs(dy) > 0.5) {
          animations.current.push(
            element.animate([{ transform: `translate3d(${dx}px, ${dy}px, 0)` }, { transform: "translate3d(0, 0, 0)" }], {
              duration: 440,
              easing: moveEasing,
              fill: "both",
            }),
          );
        } else if (before.html.get(entry.id) !== entry.html || pulseId === entry.id) {
          animations.current.push(
            element.animate([{ transform: "scale(1)" }, { transform: "scale(1.06)" }, { transform: "scale(1)" }], {
              duration: 260,
              easing: moveEasing,
            }),
          );
        }
      } else if (!old && entry.lifecycle === "active") {
        const delay = (hadEntries ? 140 : 0) + 45 * fresh;
        fresh += 1;
        const animation = playChatEnterAnimation(element, overlay, enterOffset, delay);
        if (animation) animations.current.push(animation);
      }
      rects.set(entry.id, rect);
      htmls.set(entry.id, entry.html);
    });
    previous.current = { rects, html: htmls };
  }, [messages, overlay, pulseId, itemRefs]);

  useLayoutEffect(
    () => () => {
      for (const animation of animations.current) animation.cancel();
    },
    [],
  );
}
