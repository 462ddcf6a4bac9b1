// The like alert shows one card at a time: a newer card makes the shown one
// leave (480 ms) and takes its place; a card leaves by itself after the
// display time.
import { TimerSet, type Timers } from "../timer-set";
import type { LikeMilestoneAlert } from "./like-milestones";

export const likeAlertLeavingMs = 480;

export interface LikeAlertView {
  card?: LikeMilestoneAlert;
  exiting: boolean;
}

export class LikeAlertShow {
  private view: LikeAlertView = { exiting: false };
  private readonly timers: TimerSet;

  constructor(
    private displayMs: number,
    private readonly render: (view: LikeAlertView) => void,
    timers?: Timers,
  ) {
    this.timers = new TimerSet(timers);
  }

  setDisplayMs(ms: number): void {
    this.displayMs = ms;
  }

  private set(view: LikeAlertView): void {
    this.view = view;
    this.render(view);
  }

  /** A new card: shown at once on an empty stage, else after the shown card has left. */
  offer(card: LikeMilestoneAlert): void {
    if (this.view.card) this.leave(card);
    else this.show(card);
  }

  private show(card: LikeMilestoneAlert): void {
    this.timers.cancel();
    this.set({ card, exiting: false });
    this.timers.later(() => this.leave(), this.displayMs);
  }

  private leave(followUp?: LikeMilestoneAlert): void {
    this.timers.cancel();
    if (!this.view.card) {
      if (followUp) this.show(followUp);
      return;
    }
    this.set({ card: this.view.card, exiting: true });
    this.timers.later(() => {
      if (followUp) this.show(followUp);
      else this.set({ exiting: false });
    }, likeAlertLeavingMs);
  }

  clear(): void {
    this.timers.cancel();
    this.set({ exiting: false });
  }

  dispose(): void {
    this.timers.cancel();
  }
}
