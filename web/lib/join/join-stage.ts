// The cards of the welcome alert: which joins become cards, when cards leave
// and when they are gone. Drawing is left to the renderer, which receives the
// card list after every change.
import { joinAnimationClass, joinFlickerMaxCards, joinSingleSwapDelayMs } from "./join-animations";
import { estimateJoinCardSize, isWelcomeJoin, type JoinEntry, type JoinOverlaySettings } from "./join-entry";
import type { Timers } from "../timer-set";
import { placeJoinCard, type JoinBounds, type JoinPlacement, type RandomSource } from "./join-placement";

export interface JoinParticle extends JoinEntry, JoinPlacement {
  particleId: string;
  animation: string;
  lifecycle: "active" | "exiting";
}

export type JoinStageTimers = Timers;

export interface JoinStageOptions {
  render: (cards: JoinParticle[]) => void;
  /** The settings as they are now (a delayed card uses those of its own moment). */
  settings: () => JoinOverlaySettings;
  /** The layer's size in px; 1080 x 1920 when it has none. */
  measure: () => { width: number; height: number };
  random?: RandomSource;
  timers?: JoinStageTimers;
}

export class JoinStage {
  private cards: JoinParticle[] = [];
  private readonly cardTimers = new Map<string, unknown>();
  private readonly occupied = new Map<string, JoinBounds>();
  private pendingSpawn: unknown;
  private counter = 0;
  private readonly random: RandomSource;
  private readonly timers: JoinStageTimers;

  constructor(private readonly options: JoinStageOptions) {
    this.random = options.random ?? Math.random;
    this.timers = options.timers ?? globalThis;
  }

  /** Handles a list of new joins (a poll's or the demo event's), oldest first. */
  intake(list: readonly JoinEntry[]): void {
    const joins = list.filter(isWelcomeJoin);
    if (joins.length === 0) return;
    const kind = joinAnimationClass(this.options.settings().animation);
    if (kind === "single") {
      const last = joins[joins.length - 1];
      if (this.pendingSpawn !== undefined) this.timers.clearTimeout(this.pendingSpawn);
      this.pendingSpawn = undefined;
      if (this.cards.length === 0) {
        this.spawn([last]);
        return;
      }
      for (const card of this.active()) this.leave(card.particleId, false);
      this.publish();
      this.pendingSpawn = this.timers.setTimeout(() => {
        this.pendingSpawn = undefined;
        this.spawn([last]);
      }, joinSingleSwapDelayMs);
      return;
    }
    if (kind === "flicker") {
      const taken = joins.slice(-joinFlickerMaxCards);
      const shown = this.active();
      const free = joinFlickerMaxCards - shown.length;
      const leaving = free <= 0 ? Math.min(taken.length, shown.length) : Math.max(0, taken.length - free);
      for (const card of shown.slice(0, leaving)) this.leave(card.particleId, false);
      this.spawn(taken);
      return;
    }
    this.spawn(joins);
  }

  /** Drops every card and cancels every timer (a feed clear). */
  clear(): void {
    this.dispose();
    this.cards = [];
    this.publish();
  }

  dispose(): void {
    if (this.pendingSpawn !== undefined) this.timers.clearTimeout(this.pendingSpawn);
    this.pendingSpawn = undefined;
    for (const handle of this.cardTimers.values()) this.timers.clearTimeout(handle);
    this.cardTimers.clear();
    this.occupied.clear();
  }

  private active(): JoinParticle[] {
    return this.cards.filter((c) => c.lifecycle === "active");
  }

  private spawn(joins: readonly JoinEntry[]): void {
    const settings = this.options.settings();
    const { width, height } = this.options.measure();
    const kind = joinAnimationClass(settings.animation);
    joins.forEach((join, index) => {
      this.counter += 1;
      const placement = placeJoinCard({
        animation: settings.animation,
        width: width > 0 ? width : 1080,
        height: height > 0 ? height : 1920,
        particleDurationSeconds: Number(settings.particleDurationSeconds) || 0,
        card: estimateJoinCardSize(join, settings),
        index,
        counter: this.counter,
        occupied: [...this.occupied.values()],
        random: this.random,
      });
      const particleId = [join.id ?? "", join.seq ?? "", this.counter].join("-");
      if (placement.bounds) this.occupied.set(particleId, placement.bounds);
      this.cards = [...this.cards, { ...join, ...placement, particleId, animation: settings.animation, lifecycle: "active" }];
      const life = placement.durationMs + placement.delayMs;
      if (kind === "flicker") this.schedule(particleId, () => this.leave(particleId, true), life);
      else this.schedule(particleId, () => this.remove(particleId), life + 300);
    });
    this.publish();
  }

  private leave(particleId: string, publish: boolean): void {
    const card = this.cards.find((c) => c.particleId === particleId);
    if (!card || card.lifecycle === "exiting") return;
    this.occupied.delete(particleId);
    this.cards = this.cards.map((c) => (c.particleId === particleId ? { ...c, lifecycle: "exiting" } : c));
    this.schedule(particleId, () => this.remove(particleId), card.exitDurationMs);
    if (publish) this.publish();
  }

  private remove(particleId: string): void {
    this.cardTimers.delete(particleId);
    this.occupied.delete(particleId);
    this.cards = this.cards.filter((c) => c.particleId !== particleId);
    this.publish();
  }

  /** One timer per card: a new one replaces the card's earlier timer. */
  private schedule(particleId: string, callback: () => void, ms: number): void {
    const earlier = this.cardTimers.get(particleId);
    if (earlier !== undefined) this.timers.clearTimeout(earlier);
    this.cardTimers.set(
      particleId,
      this.timers.setTimeout(() => {
        this.cardTimers.delete(particleId);
        callback();
      }, ms),
    );
  }

  private publish(): void {
    this.options.render(this.cards);
  }
}
