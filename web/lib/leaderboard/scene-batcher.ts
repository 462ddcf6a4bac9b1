// The scene boards' intake: the page keeps the last events it received, the
// scene takes each event once, and taken events reach the scene in batches
// so that a burst of gifts or likes costs one re-ranking.
import type { BoardEvent } from "./board-entries";

export class SceneBatcher {
  private events: BoardEvent[] = [];
  private readonly taken = new Set<string>();
  private batch: BoardEvent[] = [];
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly keep: number,
    private readonly batchMs: number,
    private readonly onBatch: (batch: BoardEvent[]) => void,
  ) {}

  add(events: readonly BoardEvent[]): void {
    if (events.length === 0) return;
    this.events.push(...events);
    if (this.events.length > this.keep) this.events.splice(0, this.events.length - this.keep);
    for (const event of this.events) {
      if (this.taken.has(event.id)) continue;
      this.taken.add(event.id);
      this.batch.push(event);
    }
    // One batch timer at a time, from the first event of the batch.
    if (this.batch.length > 0 && this.timer === undefined) {
      this.timer = setTimeout(() => {
        this.timer = undefined;
        const batch = this.batch;
        this.batch = [];
        this.onBatch(batch);
      }, this.batchMs);
    }
  }

  /** A feed clear: the events, the taken ids and the waiting batch go. */
  clear(): void {
    this.dispose();
    this.events = [];
    this.taken.clear();
    this.batch = [];
  }

  dispose(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }
}
