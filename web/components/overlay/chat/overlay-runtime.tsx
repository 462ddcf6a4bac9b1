"use client";

// The chat overlay of "/overlay/chat": the scrolling chat list, or the
// featured chat for the overlay "chat-highlight". It follows the live feed
// with the cursor rule and draws through ChatOverlayVisual.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { chatEventsParam, filterChatEntries, type ChatRuntimeEntry } from "@/lib/chat/chat-entries";
import { visibleChatCount } from "@/lib/chat/chat-flow";
import { applyChatListBatch, idleExitTiming, overflowExitTiming, type ExitCopyTiming } from "@/lib/chat/chat-list";
import { FeaturedChat } from "@/lib/chat/featured-chat";
import type { FeedCursor } from "@/lib/feed/feed-cursor";
import { startFeedPoller } from "@/lib/feed/feed-poller";
import type { ChatOverlaySettings } from "@/lib/state/document";
import { fillTemplate, type TemplateEntry } from "@/lib/themes/fill-template";
import { getThemeForOverlay } from "@/lib/themes/theme-for-overlay";
import { ChatOverlayVisual, type ChatExitCopy, type DrawnChatEntry } from "./chat-overlay-visual";
import { measureExitCopies } from "./exit-copies";
import { useChatItemMotion } from "./use-chat-item-motion";
import { useOverlayDocument } from "./use-overlay-document";

const pollPeriodMs = 700;

export function OverlayRuntime({ overlay }: { overlay: ChatOverlaySettings }) {
  useOverlayDocument();
  const featured = overlay.id === "chat-highlight";
  const theme = useMemo(() => getThemeForOverlay(overlay), [overlay]);
  const [list, setList] = useState<ChatRuntimeEntry[]>([]);
  const [pulseId, setPulseId] = useState<string | undefined>();
  const [exitCopies, setExitCopies] = useState<ChatExitCopy[]>([]);
  const listRef = useRef<ChatRuntimeEntry[]>([]);
  const cursorRef = useRef<FeedCursor | undefined>(undefined);
  const viewportRef = useRef<HTMLDivElement | null>(null);
  const itemRefs = useRef(new Map<string, HTMLElement>());
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const idleTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const exitKey = useRef(0);

  const commitList = useCallback((next: ChatRuntimeEntry[]) => {
    listRef.current = next;
    setList(next);
  }, []);

  const later = useCallback((callback: () => void, ms: number) => {
    const handle = setTimeout(() => {
      timers.current.delete(handle);
      callback();
    }, ms);
    timers.current.add(handle);
  }, []);

  const html = useCallback(
    (entry: ChatRuntimeEntry) => fillTemplate(theme.html, entry as unknown as TemplateEntry, overlay.visibleFields),
    [theme, overlay.visibleFields],
  );

  const addExitCopies = useCallback(
    (entries: ChatRuntimeEntry[], timing: (index: number, count: number) => ExitCopyTiming) => {
      const drawn = { itemRefs: itemRefs.current, viewport: viewportRef.current };
      const copies = measureExitCopies(entries, drawn, timing, html, () => ++exitKey.current);
      for (const copy of copies) later(() => setExitCopies((all) => all.filter((c) => c.key !== copy.key)), copy.removeAfterMs);
      if (copies.length > 0) setExitCopies((all) => [...all, ...copies]);
    },
    [html, later],
  );

  const idleClear = useCallback(() => {
    const shown = listRef.current;
    addExitCopies(shown, (r, c) => idleExitTiming(r, c, overlay.idleHideAnimation));
    commitList([]);
  }, [addExitCopies, commitList, overlay.idleHideAnimation]);

  const handleListBatch = useCallback(
    (batch: ChatRuntimeEntry[]) => {
      if (idleTimer.current) clearTimeout(idleTimer.current);
      const result = applyChatListBatch(listRef.current, batch, visibleChatCount(overlay), overlay.edgeFade, Date.now());
      // The newest of the leaving entries exits first.
      addExitCopies([...result.leaving].reverse(), (k, b) => overflowExitTiming(k, b, overlay.animationOut));
      commitList(result.list);
      setPulseId(result.mergedIds[result.mergedIds.length - 1]);
      if (overlay.idleHideSeconds > 0) idleTimer.current = setTimeout(idleClear, overlay.idleHideSeconds * 1000);
    },
    [addExitCopies, commitList, idleClear, overlay],
  );

  const clearAll = useCallback(() => {
    for (const handle of timers.current) clearTimeout(handle);
    timers.current.clear();
    if (idleTimer.current) clearTimeout(idleTimer.current);
    commitList([]);
    setExitCopies([]);
  }, [commitList]);

  useEffect(() => {
    const featuredChat = featured
      ? new FeaturedChat(overlay.visibilitySeconds, (view) => {
          commitList(view.entries);
          setPulseId(view.pulseId);
        })
      : undefined;
    const poller = startFeedPoller<Record<string, unknown>>({
      path: "/api/tiktok/messages",
      query: { events: featured ? undefined : chatEventsParam(overlay.eventTriggers) },
      listKey: "messages",
      periodMs: pollPeriodMs,
      cursor: cursorRef.current,
      onStep: (step) => {
        cursorRef.current = step.next;
        if (step.cleared) {
          featuredChat?.clear();
          clearAll();
        }
        const entries = filterChatEntries(step.entries, overlay);
        if (entries.length === 0) return;
        if (featuredChat) featuredChat.handleBatch(entries, Date.now());
        else if (!step.firstAnswer) handleListBatch(entries);
      },
    });
    return () => {
      poller.stop();
      cursorRef.current = poller.cursor();
      featuredChat?.dispose();
    };
  }, [overlay, featured, clearAll, commitList, handleListBatch]);

  useEffect(
    () => () => {
      for (const handle of timers.current) clearTimeout(handle);
      if (idleTimer.current) clearTimeout(idleTimer.current);
    },
    [],
  );

  const messages: DrawnChatEntry[] = useMemo(
    () => list.map((entry) => ({ id: entry.id, lifecycle: entry.lifecycle, html: html(entry) })),
    [list, html],
  );

  useChatItemMotion(messages, overlay, itemRefs, pulseId);

  return (
    <ChatOverlayVisual
      overlay={overlay}
      theme={theme}
      messages={messages}
      exitingMessages={exitCopies}
      viewportRef={viewportRef}
      itemRefs={itemRefs}
    />
  );
}
