// The featured chat shows one chosen entry at a time: a newer one waits until
// the shown one has left, more likes or gifts of the same viewer add to the
// shown line, and the line leaves after its visibility time.
import { TimerSet, type Timers } from "../timer-set";
import { chatMergeWindowMs, entryCount, isCountedType, sameCountedLine, withMergedCount, type ChatRuntimeEntry } from "./chat-entries";

export const featuredExitMs = 680;

export interface FeaturedChatView {
  entries: ChatRuntimeEntry[];
  /** Id of a line whose count just grew. */
  pulseId?: string;
}

export type FeaturedChatTimers = Timers;

const sameLine = sameCountedLine;

/** Merges counted entries of one type and viewer into the first of them (later id and time). */
export function mergeFeaturedBatch(batch: readonly ChatRuntimeEntry[]): ChatRuntimeEntry[] {
  const out: ChatRuntimeEntry[] = [];
  for (const entry of batch) {
    const index = isCountedType(entry.eventType) ? out.findIndex((e) => sameLine(e, entry)) : -1;
    if (index < 0) {
      out.push(entry);
      continue;
    }
    const first = out[index];
    out[index] = withMergedCount(first, entryCount(first) + entryCount(entry), Math.max(first.receivedAt, entry.receivedAt), entry.id);
  }
  return out;
}

export class FeaturedChat {
  private shown: ChatRuntimeEntry | undefined;
  private waiting: ChatRuntimeEntry | undefined;
  private swapping = false;
  private readonly pending: TimerSet;

  constructor(
    private visibilitySeconds: number,
    private readonly render: (view: FeaturedChatView) => void,
    timers: FeaturedChatTimers = globalThis,
  ) {
    this.pending = new TimerSet(timers);
  }

  setVisibilitySeconds(seconds: number): void {
    this.visibilitySeconds = seconds;
    this.cancelTimers();
  }

  handleBatch(batch: readonly ChatRuntimeEntry[], now: number): void {
    const recent = batch.filter((e) => now - e.receivedAt < chatMergeWindowMs);
    const merged = mergeFeaturedBatch(recent);
    if (merged.length === 0) return;
    const last = merged[merged.length - 1];
    const shown = this.shown;
    if (shown && shown.lifecycle === "active" && isCountedType(shown.eventType) && sameLine(shown, last)) {
      const same = merged.filter((e) => sameLine(e, shown));
      const total = same.reduce((sum, e) => sum + entryCount(e), entryCount(shown));
      const latest = Math.max(shown.receivedAt, ...same.map((e) => e.receivedAt));
      this.shown = withMergedCount(shown, total, latest);
      this.cancelTimers();
      this.render({ entries: [this.shown], pulseId: this.shown.id });
      this.scheduleLeave(this.shown);
      return;
    }
    if (this.swapping) {
      this.waiting = last;
      return;
    }
    this.cancelTimers();
    if (this.shown) {
      this.waiting = last;
      this.swapping = true;
      this.leave(this.shown);
    } else {
      this.show(last);
    }
  }

  clear(): void {
    this.cancelTimers();
    this.shown = undefined;
    this.waiting = undefined;
    this.swapping = false;
    this.render({ entries: [] });
  }

  dispose(): void {
    this.cancelTimers();
  }

  private show(entry: ChatRuntimeEntry): void {
    this.swapping = false;
    this.shown = { ...entry, lifecycle: "active" };
    this.render({ entries: [this.shown] });
    this.scheduleLeave(this.shown);
  }

  private scheduleLeave(entry: ChatRuntimeEntry): void {
    if (!(this.visibilitySeconds > 0)) return;
    const ms = Math.max(1, this.visibilitySeconds) * 1000;
    this.later(() => {
      if (this.shown?.id === entry.id && this.shown.lifecycle === "active") this.leave(this.shown);
    }, ms);
  }

  private leave(entry: ChatRuntimeEntry): void {
    this.shown = { ...entry, lifecycle: "exiting" };
    this.render({ entries: [this.shown] });
    this.later(() => {
      this.shown = undefined;
      const next = this.waiting;
      this.waiting = undefined;
      if (next) this.show(next);
      else {
        this.swapping = false;
        this.render({ entries: [] });
      }
    }, featuredExitMs);
  }

  private later(callback: () => void, ms: number): void {
    this.pending.later(callback, ms);
  }

  private cancelTimers(): void {
    this.pending.cancel();
  }
}
