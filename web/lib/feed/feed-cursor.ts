// The one rule by which overlay pages follow the numbered live feed: a
// cursor, the highest clear counter seen and whether the first answer (the
// feed's history) has been handled. Kept pure so every page applies it alike.

export interface FeedCursor {
  cursor: number;
  clearMark: number;
  primed: boolean;
}

export const initialFeedCursor: FeedCursor = { cursor: 0, clearMark: 0, primed: false };

export interface FeedAnswer<T> {
  latestSeq: number;
  clearSeq: number;
  entries: T[];
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/**
 * Reads a feed answer's body: a missing number counts as 0 and a missing list
 * as empty; a body that is not a JSON object is unreadable (undefined).
 */
export function readFeedAnswer<T = Record<string, unknown>>(
  body: unknown,
  listKey: "messages" | "joins",
): FeedAnswer<T> | undefined {
  if (typeof body !== "object" || body === null || Array.isArray(body)) return undefined;
  const answer = body as Record<string, unknown>;
  const list = answer[listKey];
  return {
    latestSeq: count(answer.latestSeq),
    clearSeq: count(answer.clearSeq),
    entries: Array.isArray(list) ? (list as T[]) : [],
  };
}

export interface FeedStep<T> {
  next: FeedCursor;
  /** The page must drop what it shows and cancel its display timers. */
  cleared: boolean;
  /** True for the first answer: its entries are history. */
  firstAnswer: boolean;
  /** The answer's entries in answer order (oldest first). */
  entries: T[];
}

/**
 * Applies one answer to the cursor. A raised clear counter empties the page
 * and moves the cursor to the answer's newest number. A newest number below
 * the cursor means the program started numbering again (it restarted, or a
 * new live connection began): the page starts over from that number as after
 * a clear, instead of waiting for numbers it will never see.
 */
export function applyFeedAnswer<T>(state: FeedCursor, answer: FeedAnswer<T>): FeedStep<T> {
  let { cursor, clearMark } = state;
  let cleared = false;
  if (answer.clearSeq > clearMark) {
    clearMark = answer.clearSeq;
    cursor = answer.latestSeq;
    cleared = true;
  } else if (answer.latestSeq < cursor) {
    cursor = answer.latestSeq;
    cleared = true;
  }
  cursor = Math.max(cursor, answer.latestSeq);
  const firstAnswer = !state.primed;
  return { next: { cursor, clearMark, primed: true }, cleared, firstAnswer, entries: answer.entries };
}
