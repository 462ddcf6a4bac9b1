// The like alert's bookkeeping: running like totals per viewer, the
// milestones each viewer has reached, and the card a like entry earns.
import type { LikeAlertMilestone } from "../state/document";
import { actionsOf, entryCardId, finite, text, viewerOf, type AlertViewer, type FeedJson } from "./feed-values";

export interface LikeMilestoneAlert extends AlertViewer {
  id: string;
  badgeImageUrl: string;
  totalLikes: number;
  milestone: LikeAlertMilestone;
}

/** A like entry: its type is "like" or it carries likes. */
export function isLikeEntry(entry: FeedJson): boolean {
  return entry.eventType === "like" || (finite(actionsOf(entry).likeCount) ?? 0) > 0;
}

/**
 * The like entries of an answer the overlay counts. The first answer is the
 * feed's history: only like-alert test entries sent after the page opened
 * count from it.
 */
export function likeEntriesToCount(entries: readonly FeedJson[], firstAnswer: boolean, pageStart: number): FeedJson[] {
  return entries.filter((entry) => {
    if (firstAnswer) {
      return entry.testTarget === "like-alert" && (finite(entry.receivedAt) ?? 0) >= pageStart && isLikeEntry(entry);
    }
    return (entry.testTarget === undefined || entry.testTarget === "like-alert") && isLikeEntry(entry);
  });
}

/** Lower-cased user name, else display name, else the entry id (each such entry is its own viewer). */
export function likeViewerKey(entry: FeedJson): string {
  return text(entry.username).toLowerCase() || text(entry.displayName) || text(entry.id) || String(entry.id ?? "");
}

/** Every like entry adds at least one like. */
export function likeIncrement(entry: FeedJson): number {
  return Math.max(1, finite(actionsOf(entry).likeCount) ?? 1);
}

export class LikeTotals {
  private readonly totals = new Map<string, number>();
  private readonly awarded = new Map<string, Set<string>>();

  /**
   * Adds an entry's likes and walks the milestones (ascending): every one newly
   * reached is spent, and the highest of them is the card to show.
   */
  count(entry: FeedJson, milestones: readonly LikeAlertMilestone[]): LikeMilestoneAlert | undefined {
    const key = likeViewerKey(entry);
    const total = (this.totals.get(key) ?? 0) + likeIncrement(entry);
    this.totals.set(key, total);
    const marks = this.awarded.get(key) ?? new Set<string>();
    this.awarded.set(key, marks);
    let reached: LikeAlertMilestone | undefined;
    for (const milestone of [...milestones].sort((a, b) => a.minLikes - b.minLikes)) {
      const mark = `${milestone.id}:${milestone.minLikes}`;
      if (marks.has(mark) || milestone.minLikes > total) continue;
      marks.add(mark);
      reached = milestone;
    }
    if (!reached) return undefined;
    const viewer = viewerOf(entry);
    return {
      id: `${entryCardId(entry)}-${reached.id}`,
      ...viewer,
      badgeImageUrl: text(entry.badgeImageUrl),
      totalLikes: total,
      milestone: reached,
    };
  }

  total(key: string): number {
    return this.totals.get(key) ?? 0;
  }

  clear(): void {
    this.totals.clear();
    this.awarded.clear();
  }
}
