// The follower alert shows one banner for the newest follower: a newer one
// replaces it after the old banner has left, and each leaves after its show
// time.
import type { AppStateDocument } from "../state/document";
import { TimerSet, type Timers } from "../timer-set";

export type FollowerAlertSettings = AppStateDocument["followerAlertOverlay"];

export interface FollowerEntry {
  id?: string;
  seq?: number;
  eventType?: string;
  username?: string;
  displayName?: string;
  avatar?: string;
  badgeLevelUser?: number | string;
  badgeImageUrl?: string;
  actions?: { followed?: boolean };
}

export const followerExitMs = 420;
export const followerPreviewPauseMs = 700;
export const followerPreviewSample: FollowerEntry = { id: "follower-preview", username: "username", badgeLevelUser: 18 };

/** The show time S in ms: at least one second. */
export const followerShowMs = (displaySeconds: unknown) =>
  Math.max(1000, (typeof displaySeconds === "number" && Number.isFinite(displaySeconds) ? displaySeconds : 0) * 1000);

const isFollow = (e: FollowerEntry) => e.eventType === "follow" || e.actions?.followed === true;

/** The newest follow of an answer, else none. */
export function newestFollow(entries: readonly FollowerEntry[]): FollowerEntry | undefined {
  for (let i = entries.length - 1; i >= 0; i--) if (isFollow(entries[i])) return entries[i];
  return undefined;
}

export interface FollowerBannerView {
  entry: FollowerEntry;
  /** A new number for every banner, so that its entrance plays again. */
  key: number;
  exiting: boolean;
}

export class FollowerAlertStage {
  private view: FollowerBannerView | undefined;
  private readonly pending: TimerSet;
  private count = 0;

  constructor(
    private readonly showMs: () => number,
    private readonly render: (view: FollowerBannerView | undefined) => void,
    timers: Timers = globalThis,
  ) {
    this.pending = new TimerSet(timers);
  }

  /** A new follower, seen now. */
  show(entry: FollowerEntry): void {
    this.cancel();
    const leaveAt = this.showMs() + followerExitMs;
    if (this.view) {
      this.set({ ...this.view, exiting: true });
      this.later(() => this.set(this.banner(entry)), followerExitMs);
    } else {
      this.set(this.banner(entry));
    }
    this.later(() => {
      if (this.view) this.set({ ...this.view, exiting: true });
      this.later(() => this.set(undefined), followerExitMs);
    }, leaveAt);
  }

  /** The preview's sample banner, again and again. */
  loopSample(): void {
    this.cancel();
    const round = () => {
      this.set(this.banner(followerPreviewSample));
      const leaveAt = this.showMs() + followerExitMs;
      this.later(() => this.set({ ...this.view!, exiting: true }), leaveAt);
      this.later(() => this.set(undefined), leaveAt + followerExitMs);
      this.later(round, leaveAt + followerExitMs + followerPreviewPauseMs);
    };
    round();
  }

  clear(): void {
    this.cancel();
    this.set(undefined);
  }

  dispose(): void {
    this.cancel();
  }

  private banner(entry: FollowerEntry): FollowerBannerView {
    this.count += 1;
    return { entry, key: this.count, exiting: false };
  }

  private set(view: FollowerBannerView | undefined): void {
    this.view = view;
    this.render(view);
  }

  private later(callback: () => void, ms: number): void {
    this.pending.later(callback, ms);
  }

  private cancel(): void {
    this.pending.cancel();
  }
}
