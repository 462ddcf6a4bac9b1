// Pending timers of one owner, cancelled together: the display timers of a
// card or banner that a newer event or a feed clear makes obsolete.

export interface Timers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export class TimerSet {
  private handles: unknown[] = [];

  constructor(private readonly timers: Timers = globalThis) {}

  /** Runs `callback` after `ms` unless cancelled; the handle cancels this one timer alone. */
  later(callback: () => void, ms: number): unknown {
    const handle = this.timers.setTimeout(() => {
      this.handles = this.handles.filter((h) => h !== handle);
      callback();
    }, ms);
    this.handles.push(handle);
    return handle;
  }

  cancelOne(handle: unknown): void {
    if (!this.handles.includes(handle)) return;
    this.handles = this.handles.filter((h) => h !== handle);
    this.timers.clearTimeout(handle);
  }

  cancel(): void {
    for (const handle of this.handles) this.timers.clearTimeout(handle);
    this.handles = [];
  }
}
