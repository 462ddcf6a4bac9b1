"use client";

// The game overlay's traffic with the game service: pushing its settings,
// polling the match state and posting the power of matching gifts.
import { useEffect, useRef, useState } from "react";
import { applyFeedAnswer, initialFeedCursor, type FeedCursor } from "@/lib/feed/feed-cursor";
import {
  gameGiftPassDelay,
  gamePowerPost,
  gameStatePollDelay,
  initialGameMatchState,
  readGameMatchState,
  type GameGiftEntry,
  type GameMatchState,
  type GamePhase,
} from "@/lib/game/game-match";
import type { GameGiftRule, GameInteractiveOverlay } from "@/lib/game/game-settings";

const hidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";

async function postJson(path: string, body: unknown): Promise<unknown> {
  const response = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
    cache: "no-store",
  });
  if (!response.ok) throw new Error(`${path} answered ${response.status}`);
  return response.json();
}

async function getJson(path: string): Promise<unknown> {
  const response = await fetch(path, { cache: "no-store" });
  if (!response.ok) throw new Error(`${path} answered ${response.status}`);
  return response.json();
}

/** Whether the page is hidden, kept current. */
export function usePageHidden(): boolean {
  const [isHidden, setHidden] = useState(hidden);
  useEffect(() => {
    const read = () => setHidden(hidden());
    document.addEventListener("visibilitychange", read);
    return () => document.removeEventListener("visibilitychange", read);
  }, []);
  return isHidden;
}

/**
 * The session's match state: the page's settings are pushed on mount and on
 * every change, and the state is polled at the phase's pace; a phase change
 * or the page becoming visible polls at once. Nothing is requested while
 * `active` is false.
 */
export function useGameMatch(overlay: GameInteractiveOverlay, sessionId: string, active: boolean): GameMatchState {
  const [state, setState] = useState(() => initialGameMatchState(overlay));
  const overlayRef = useRef(overlay);
  useEffect(() => {
    overlayRef.current = overlay;
  }, [overlay]);
  const settingsKey = JSON.stringify(overlay);
  // One push at a time, in the order made: two in flight may be applied the
  // other way round, and the service would keep the older settings.
  const pushing = useRef<Promise<unknown>>(Promise.resolve());

  useEffect(() => {
    if (!active) return;
    const body = { sid: sessionId, overlay: JSON.parse(settingsKey) as unknown };
    pushing.current = pushing.current.then(() => postJson("/api/game/state", body).catch(() => undefined));
  }, [active, sessionId, settingsKey]);

  useEffect(() => {
    if (!active) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let phase: GamePhase | undefined;
    const schedule = (delay: number) => {
      if (timer) clearTimeout(timer);
      if (!stopped) timer = setTimeout(() => void poll(), delay);
    };
    const poll = async () => {
      let failed = false;
      let next: GameMatchState | undefined;
      try {
        next = readGameMatchState(await getJson(`/api/game/state?sid=${encodeURIComponent(sessionId)}`), overlayRef.current);
      } catch {
        failed = true;
      }
      if (stopped) return;
      const changed = next !== undefined && phase !== undefined && next.phase !== phase;
      if (next) {
        phase = next.phase;
        setState(next);
      }
      schedule(changed ? 0 : gameStatePollDelay(phase ?? "idle", hidden(), failed));
    };
    const onVisible = () => {
      if (!hidden()) schedule(0);
    };
    void poll();
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [active, sessionId]);

  return active ? state : { ...state, overlay };
}

interface EventsAnswer {
  messages?: unknown;
  latestMessageSeq?: unknown;
  messageClearSeq?: unknown;
}

const count = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

/**
 * Posts the power of every new gift entry that a rule matches, one post after
 * another in feed order. The gift cursor lives as long as the page and never
 * moves back: the first answer only primes it (gifts sent before the page
 * opened never count), and a new match does not rewind it, so gifts sent
 * before a match started are never replayed into it. It restarts its pass
 * when the phase, the match's latest gift, the rules or the visibility change.
 */
export function useGameGiftProcessor(
  sessionId: string,
  rules: readonly GameGiftRule[],
  phase: GamePhase,
  latestGiftSeq: number,
  active: boolean,
): void {
  const cursor = useRef<FeedCursor>(initialFeedCursor);
  const busy = useRef(false);
  const rulesRef = useRef(rules);
  useEffect(() => {
    rulesRef.current = rules;
  }, [rules]);
  const rulesKey = JSON.stringify(rules);
  const isHidden = usePageHidden();

  useEffect(() => {
    if (!active) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const pass = async () => {
      if (busy.current) return;
      busy.current = true;
      try {
        const query = new URLSearchParams({ types: "message", messageSince: String(cursor.current.cursor), events: "gift" });
        const body = (await getJson(`/api/tiktok/events?${query.toString()}`)) as EventsAnswer;
        if (typeof body !== "object" || body === null) return;
        const step = applyFeedAnswer(cursor.current, {
          latestSeq: count(body.latestMessageSeq),
          clearSeq: count(body.messageClearSeq),
          entries: Array.isArray(body.messages) ? (body.messages as GameGiftEntry[]) : [],
        });
        cursor.current = step.next;
        if (step.firstAnswer) return;
        for (const entry of step.entries) {
          const post = gamePowerPost(rulesRef.current, entry);
          if (post) await postJson("/api/game/power", { sid: sessionId, ...post });
        }
      } catch {
        // The next pass asks again; the game service ignores a gift it already took.
      } finally {
        busy.current = false;
      }
    };
    const loop = async () => {
      await pass();
      if (!stopped) timer = setTimeout(() => void loop(), gameGiftPassDelay(phase, hidden()));
    };
    void loop();
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
    };
  }, [active, sessionId, phase, latestGiftSeq, rulesKey, isHidden]);
}
