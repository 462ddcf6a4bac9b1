// The chat list's reaction to a batch of new entries: counted entries of one
// viewer merge into one line for 15 s, the newest entries go first, and the
// oldest ones past the visible count leave (with an exit animation unless the
// edge fade hides them).
import { chatExitAnimationClass, chatIdleAnimationClass } from "./chat-flow";
import { chatMergeWindowMs, entryCount, isCountedType, sameCountedLine, withMergedCount, type ChatRuntimeEntry } from "./chat-entries";

export interface ChatListBatchResult {
  /** The new list, newest first, at most the visible count. */
  list: ChatRuntimeEntry[];
  /** Entries pushed out that leave with an exit animation (oldest last). */
  leaving: ChatRuntimeEntry[];
  /** Ids of lines that took a merged count (their count pulses). */
  mergedIds: string[];
}

/**
 * `shown` is the current list (newest first); `batch` the new entries in
 * answer order (oldest first); `now` the time of the batch in ms.
 */
export function applyChatListBatch(
  shown: readonly ChatRuntimeEntry[],
  batch: readonly ChatRuntimeEntry[],
  visible: number,
  edgeFade: boolean,
  now: number,
): ChatListBatchResult {
  let remaining = [...shown];
  const fresh: ChatRuntimeEntry[] = [];
  const mergedIds: string[] = [];
  for (const entry of batch) {
    const partnerIndex = isCountedType(entry.eventType)
      ? remaining.findIndex(
          (s) => sameCountedLine(s, entry) && now - s.receivedAt < chatMergeWindowMs,
        )
      : -1;
    if (partnerIndex < 0) {
      fresh.unshift(entry);
      continue;
    }
    const partner = remaining[partnerIndex];
    remaining = remaining.filter((_, i) => i !== partnerIndex);
    const merged = withMergedCount(partner, entryCount(partner) + entryCount(entry), Math.max(partner.receivedAt, entry.receivedAt));
    fresh.unshift(merged);
    mergedIds.push(merged.id);
  }
  const overflow = Math.max(0, remaining.length + fresh.length - visible);
  const leaving = overflow > 0 && !edgeFade ? remaining.slice(remaining.length - overflow) : [];
  return { list: [...fresh, ...remaining].slice(0, visible), leaving, mergedIds };
}

export interface ExitCopyTiming {
  delayMs: number;
  batchSize: number;
  exitClass: string;
  durationMs: number;
  removeAfterMs: number;
  dx?: string;
  dy?: string;
  rotate?: string;
}

/** Timing of the k-th (0 = newest) of b entries pushed out of the list. */
export function overflowExitTiming(k: number, b: number, animationOut: unknown): ExitCopyTiming {
  const none = animationOut === "none";
  const delayMs = none ? 0 : 28 * k;
  const durationMs = none ? 160 : 680;
  return {
    delayMs,
    batchSize: b,
    exitClass: chatExitAnimationClass(animationOut),
    durationMs,
    removeAfterMs: durationMs + delayMs + 12 * b,
  };
}

/** Timing and scatter offsets of the r-th (0 = newest) of c entries in the idle clear. */
export function idleExitTiming(r: number, c: number, idleHideAnimation: unknown): ExitCopyTiming {
  const d = r % 2 === 0 ? -1 : 1;
  const delayMs = 72 * r;
  return {
    delayMs,
    batchSize: c,
    exitClass: chatIdleAnimationClass(idleHideAnimation),
    durationMs: 980,
    removeAfterMs: 980 + delayMs + 24 * c,
    dx: `${d * (42 + 18 * r)}px`,
    dy: `${-(56 + 16 * r)}px`,
    rotate: `${d * (10 + 4 * r)}deg`,
  };
}
