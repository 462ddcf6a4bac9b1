// The dock's copy of the live feed: every entry seen (oldest first), the
// entries of the chosen filter, the totals and live status, and which entries
// went to the featured chat. Pure steps, applied by the page to each answer.
import { applyFeedAnswer, initialFeedCursor, readFeedAnswer, type FeedCursor } from "../feed/feed-cursor";
import { isPlainObject } from "../state/values";
import { isFeaturedCopy, type DockEntry } from "./dock-entry";

export type DockFilter = "all" | "message" | "follow" | "share" | "gift" | "like";

export const dockFilters: readonly { value: DockFilter; label: string }[] = [
  { value: "all", label: "ALL" },
  { value: "message", label: "CHAT" },
  { value: "follow", label: "FOLLOW" },
  { value: "share", label: "SHARE" },
  { value: "gift", label: "GIFT" },
  { value: "like", label: "LIKE" },
];

export function readDockFilter(value: unknown): DockFilter {
  return dockFilters.some((f) => f.value === value) ? (value as DockFilter) : "all";
}

/** Both lists keep the newest this many entries. */
export const dockEntryCap = 2000;

export type EventTotals = Record<string, number>;

export interface LiveStatusLike {
  isConnected?: boolean;
  [member: string]: unknown;
}

export interface DockFeed {
  all: DockEntry[];
  filtered: DockEntry[];
  totals: EventTotals;
  status: LiveStatusLike | null;
  cursor: FeedCursor;
  selected: number | null;
  sent: ReadonlySet<number>;
}

export const initialDockFeed: DockFeed = {
  all: [],
  filtered: [],
  totals: {},
  status: null,
  cursor: initialFeedCursor,
  selected: null,
  sent: new Set(),
};

function readTotals(value: unknown): EventTotals | undefined {
  if (!isPlainObject(value)) return undefined;
  const totals: EventTotals = {};
  for (const [key, count] of Object.entries(value)) if (typeof count === "number" && Number.isFinite(count)) totals[key] = count;
  return totals;
}

function readStatus(value: unknown): LiveStatusLike | null | undefined {
  if (value === undefined) return undefined;
  return isPlainObject(value) ? (value as LiveStatusLike) : null;
}

function readEntries(list: readonly unknown[]): DockEntry[] {
  return list.filter(
    (e): e is DockEntry => isPlainObject(e) && typeof e.seq === "number" && Number.isFinite(e.seq) && !isFeaturedCopy(e),
  );
}

// Replaced only when their text changes, so an idle feed causes no redraw.
const sameJson = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export const matchesFilter = (entry: DockEntry, filter: DockFilter) => filter === "all" || entry.eventType === filter;

const keepNewest = (list: DockEntry[]) => (list.length > dockEntryCap ? list.slice(list.length - dockEntryCap) : list);

export interface DockPollResult {
  feed: DockFeed;
  /** New entries to sound and to auto-highlight; empty for the first answer, which is history. */
  fresh: DockEntry[];
}

/**
 * Applies one feed poll answer. A raised clear counter (or a feed that
 * numbers again from below the cursor, after a restart) empties both lists,
 * the selection and the sent marks first. New entries are those not yet held
 * and not featured copies, each seq once.
 */
export function applyDockPoll(feed: DockFeed, body: unknown, filter: DockFilter): DockPollResult {
  const answer = readFeedAnswer<unknown>(body, "messages");
  if (!answer) return { feed, fresh: [] };
  const b = body as Record<string, unknown>;
  const step = applyFeedAnswer(feed.cursor, answer);
  let next: DockFeed = { ...feed, cursor: step.next };

  const status = readStatus(b.status);
  if (status !== undefined && !sameJson(status, feed.status)) next.status = status;
  const totals = readTotals(b.eventTotals);
  if (step.cleared) {
    next = { ...next, all: [], filtered: [], totals: totals ?? {}, selected: null, sent: new Set() };
  } else if (totals && !sameJson(totals, feed.totals)) {
    next.totals = totals;
  }

  const held = new Set(next.all.map((e) => e.seq));
  const fresh: DockEntry[] = [];
  for (const entry of readEntries(answer.entries)) {
    if (held.has(entry.seq)) continue;
    held.add(entry.seq);
    fresh.push(entry);
  }
  if (fresh.length > 0) {
    const inFilter = new Set(next.filtered.map((e) => e.seq));
    const joining = fresh.filter((e) => matchesFilter(e, filter) && !inFilter.has(e.seq));
    if (joining.length > 0) next.filtered = keepNewest([...next.filtered, ...joining]);
    next.all = keepNewest([...next.all, ...fresh]);
  }
  return { feed: next, fresh: step.firstAnswer ? [] : fresh };
}

/** The answer of the filtered-list request replaces the filtered list, its totals and status. */
export function applyFilteredList(feed: DockFeed, body: unknown): DockFeed {
  if (!isPlainObject(body)) return feed;
  const list = Array.isArray(body.messages) ? readEntries(body.messages) : [];
  const next: DockFeed = { ...feed, filtered: keepNewest(list) };
  const totals = readTotals(body.eventTotals);
  if (totals && !sameJson(totals, feed.totals)) next.totals = totals;
  const status = readStatus(body.status);
  if (status !== undefined && !sameJson(status, feed.status)) next.status = status;
  return next;
}

/** After "Clear Dock" answered: empty lists and totals, no marks, cursor back to 0 (the clear mark stays). */
export function clearDockFeed(feed: DockFeed): DockFeed {
  return { ...feed, all: [], filtered: [], totals: {}, selected: null, sent: new Set(), cursor: { ...feed.cursor, cursor: 0 } };
}

/** The list shown: the filtered list, or under "all" the whole feed while the filtered list is empty. */
export function shownEntries(feed: DockFeed, filter: DockFilter): DockEntry[] {
  return filter === "all" && feed.filtered.length === 0 ? feed.all : feed.filtered;
}

/** Counts per filter pill: from the totals when there are any, else from the entries held. */
export function filterCounts(feed: Pick<DockFeed, "all" | "totals">): Record<DockFilter, number> {
  const keys = Object.keys(feed.totals);
  const counts = { all: 0, message: 0, follow: 0, share: 0, gift: 0, like: 0 } as Record<DockFilter, number>;
  if (keys.length > 0) {
    for (const key of keys) counts.all += feed.totals[key];
    for (const f of dockFilters) if (f.value !== "all") counts[f.value] = feed.totals[f.value] ?? 0;
    return counts;
  }
  counts.all = feed.all.length;
  for (const entry of feed.all) {
    const type = entry.eventType as DockFilter;
    if (type in counts && type !== "all") counts[type] += 1;
  }
  return counts;
}

export function markSent(feed: DockFeed, seq: number): DockFeed {
  return { ...feed, selected: seq, sent: new Set([...feed.sent, seq]) };
}

export function unmarkSent(feed: DockFeed, seq: number): DockFeed {
  if (!feed.sent.has(seq)) return feed;
  const sent = new Set(feed.sent);
  sent.delete(seq);
  return { ...feed, sent };
}

export function emptyListTexts(feed: DockFeed): [string, string] {
  return feed.all.length === 0
    ? ["Dock masih kosong.", "Hubungkan TikTok Live atau pakai tombol test di bawah."]
    : ["Belum ada data filter ini.", "Event lain sudah masuk, pilih filter berbeda untuk melihatnya."];
}
