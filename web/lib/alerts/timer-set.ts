// The pending display timers of one alert overlay, cancelled together when a
// newer card takes over, the feed is cleared or the overlay unmounts.
export interface AlertTimers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export class TimerSet {
  private readonly handles = new Set<unknown>();

  constructor(private readonly timers: AlertTimers = globalThis as unknown as AlertTimers) {}

  later(callback: () => void, ms: number): unknown {
    const handle = this.timers.setTimeout(() => {
      this.handles.delete(handle);
      callback();
    }, ms);
    this.handles.add(handle);
    return handle;
  }

  cancel(handle: unknown): void {
    if (!this.handles.delete(handle)) return;
    this.timers.clearTimeout(handle);
  }

  cancelAll(): void {
    for (const handle of this.handles) this.timers.clearTimeout(handle);
    this.handles.clear();
  }
}
