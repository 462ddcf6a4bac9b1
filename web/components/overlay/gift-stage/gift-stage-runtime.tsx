"use client";

// The gift stage overlay: frames the 3D stage page, makes it live-only, passes
// it the body theme and the stage options, and feeds it the room's joins and
// gifts with the show actions the gift rules give them. The 3D library is
// loaded by the framed page alone.
import { useCallback, useEffect, useRef, useState } from "react";
import { applyFeedAnswer, initialFeedCursor } from "@/lib/feed/feed-cursor";
import {
  giftStageEvent,
  isStageEntry,
  joinStageEvent,
  stageFrameSrc,
  stageOptionsOf,
  stagePollDelay,
  withStageActions,
  type FeedViewerEntry,
  type PendingStageEvent,
} from "@/lib/gift-stage/stage-feed";
import type { StageEvent } from "@/lib/gift-stage/stage-crowd";
import { defaultGiftStageOverlay, type GiftStageOverlay } from "@/lib/state/document";

interface LiveStageObject {
  pushEvent(event: StageEvent): boolean;
  reset(): void;
  setCharacterTheme(theme: string): void;
  configure?(options: Record<string, unknown>): void;
  __velmoLiveInputOnly?: boolean;
}

export interface GiftStageRuntimeProps {
  overlay?: GiftStageOverlay;
  sessionId?: string;
  preview?: boolean;
  className?: string;
}

const hidden = () => document.visibilityState === "hidden";
const count = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

function stageOf(frame: HTMLIFrameElement | null): LiveStageObject | undefined {
  try {
    return (frame?.contentWindow as (Window & { liveStage?: LiveStageObject }) | null)?.liveStage;
  } catch {
    return undefined;
  }
}

/** Makes the stage live-only once: simulated events are refused, the stage is reset and its controls hidden. */
function makeLiveOnly(frame: HTMLIFrameElement, stage: LiveStageObject): void {
  if (!stage.__velmoLiveInputOnly) {
    const push = stage.pushEvent.bind(stage);
    stage.pushEvent = (event) => (String(event?.eventId ?? "").startsWith("sim-") ? false : push(event));
    stage.__velmoLiveInputOnly = true;
    stage.reset();
  }
  const doc = frame.contentDocument;
  for (const selector of [".hud-status", ".hud-keys", ".hud-picker"])
    doc?.querySelectorAll<HTMLElement>(selector).forEach((element) => (element.style.display = "none"));
}

export function GiftStageRuntime({ overlay = defaultGiftStageOverlay, sessionId = "default", preview = false, className }: GiftStageRuntimeProps) {
  const frame = useRef<HTMLIFrameElement | null>(null);
  const ready = useRef(false);
  const [isReady, setReady] = useState(false);
  const waiting = useRef<PendingStageEvent[]>([]);
  const latest = useRef(overlay);
  useEffect(() => {
    latest.current = overlay;
  }, [overlay]);

  const push = useCallback((event: PendingStageEvent) => {
    const stage = stageOf(frame.current);
    if (stage) stage.pushEvent(withStageActions(event, latest.current.giftRules));
    else waiting.current.push(event);
  }, []);

  // Attaching, on every load of the frame.
  const attach = () => {
    let tries = 0;
    const tryOnce = () => {
      const element = frame.current;
      const stage = stageOf(element);
      if (!element || !stage) {
        if (++tries < 40) setTimeout(tryOnce, 50);
        return;
      }
      if (!preview) makeLiveOnly(element, stage);
      stage.setCharacterTheme(latest.current.characterTheme);
      stage.configure?.(stageOptionsOf(latest.current));
      for (const event of waiting.current.splice(0)) stage.pushEvent(withStageActions(event, latest.current.giftRules));
      ready.current = true;
      setReady(true);
    };
    tryOnce();
  };

  const theme = overlay.characterTheme;
  useEffect(() => {
    if (ready.current) stageOf(frame.current)?.setCharacterTheme(theme);
  }, [theme]);
  const optionsKey = JSON.stringify(stageOptionsOf(overlay));
  useEffect(() => {
    if (ready.current) stageOf(frame.current)?.configure?.(JSON.parse(optionsKey) as Record<string, unknown>);
  }, [optionsKey]);

  // Polling the joins and gifts, once attached and never in the preview.
  const rulesKey = JSON.stringify(overlay.giftRules);
  useEffect(() => {
    if (preview || !isReady) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let joins = initialFeedCursor;
    let messages = initialFeedCursor;
    const schedule = (delay: number) => {
      if (timer) clearTimeout(timer);
      if (!stopped) timer = setTimeout(() => void tick(), delay);
    };
    const tick = async () => {
      if (hidden()) return schedule(stagePollDelay(true));
      try {
        const query = new URLSearchParams({
          types: "join,message",
          events: "gift",
          joinSince: String(joins.cursor),
          messageSince: String(messages.cursor),
        });
        const response = await fetch(`/api/tiktok/events?${query.toString()}`, { cache: "no-store" });
        if (!response.ok) throw new Error(`the events route answered ${response.status}`);
        const body = (await response.json()) as Record<string, unknown>;
        if (stopped) return;
        const list = (value: unknown) => (Array.isArray(value) ? (value as FeedViewerEntry[]) : []);
        const joinStep = applyFeedAnswer(joins, { latestSeq: count(body.latestJoinSeq), clearSeq: count(body.joinClearSeq), entries: list(body.joins) });
        const messageStep = applyFeedAnswer(messages, {
          latestSeq: count(body.latestMessageSeq),
          clearSeq: count(body.messageClearSeq),
          entries: list(body.messages),
        });
        joins = joinStep.next;
        messages = messageStep.next;
        // The first answer only primes: what came before the overlay opened never plays.
        if (!joinStep.firstAnswer) {
          const now = Date.now();
          for (const entry of joinStep.entries) if (isStageEntry(entry)) push(joinStageEvent(entry, now));
          for (const entry of messageStep.entries) if (isStageEntry(entry)) push(giftStageEvent(entry, now));
        }
      } catch {
        // Tried again on the normal schedule.
      }
      schedule(stagePollDelay(hidden()));
    };
    const onVisible = () => {
      if (!hidden()) schedule(0);
    };
    void tick();
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [preview, isReady, sessionId, rulesKey, push]);

  return (
    <div
      className={className}
      aria-label="Gift Stage"
      style={{ position: "absolute", inset: 0, overflow: "hidden", background: "#030416" }}
    >
      <iframe
        ref={frame}
        title="VELMO Gift Stage"
        allow="autoplay"
        src={stageFrameSrc(preview)}
        onLoad={attach}
        style={{ position: "absolute", inset: 0, width: "100%", height: "100%", border: 0, display: "block" }}
      />
    </div>
  );
}
