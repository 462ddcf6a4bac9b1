// The heart check-in and superfan cards: which feed entries they thank, the
// texts they show and when a card comes and goes (no queue: the newest wins).
import { TimerSet, type Timers } from "../timer-set";
import { actionsOf, entryCardId, finite, text, viewerOf, type AlertViewer, type FeedJson } from "./feed-values";

export const absenThemeIds = [
  "purple-pill",
  "kawaii-hadir",
  "card-absent",
  "neon-cyber-purple",
  "neon-cyber-cyan",
  "glass-hologram",
  "gold-crown-vip",
  "laurel-wreath",
  "hex-tech-green",
  "comic-pop-art",
] as const;
export type AbsenThemeId = (typeof absenThemeIds)[number];

export function isAbsenThemeId(value: unknown): value is AbsenThemeId {
  return (absenThemeIds as readonly unknown[]).includes(value);
}

/** The theme a card draws with: any other value draws "purple-pill". */
export function absenThemeOf(value: unknown): AbsenThemeId {
  return isAbsenThemeId(value) ? value : "purple-pill";
}

export interface AbsenCopy {
  /** Read after the name by assistive technology. */
  action: string;
  kawaii: string;
  greeting: string;
  pill: string;
}

export const absenHeartCopy: AbsenCopy = {
  action: "sudah absen",
  kawaii: "Hadir!",
  greeting: "Terima kasih!",
  pill: "Sudah absen",
};

export const superfanPreviewCopy: AbsenCopy = {
  action: "bergabung sebagai Superfan",
  kawaii: "Superfan!",
  greeting: "Terima kasih!",
  pill: "Superfan hadir",
};

/** A title's text: "!" is added unless it is empty or already ends with "!", "?" or ".". */
export function withExclamation(value: string): string {
  const trimmed = value.trim();
  if (trimmed === "" || /[!?.]$/.test(trimmed)) return trimmed;
  return `${trimmed}!`;
}

/** The greeting and pill text: the stored texts replace the overlay's own when not blank. */
export function absenTexts(copy: AbsenCopy, greetingText?: string, confirmText?: string): { greeting: string; pill: string } {
  return {
    greeting: greetingText?.trim() || copy.greeting,
    pill: confirmText?.trim() || copy.pill,
  };
}

export interface AbsenCard extends AlertViewer {
  id: string;
  likeCount: number;
}

export type AbsenKind = "absen" | "superfan";

const ownTargets = new Set(["absen-heart-me", "superfan-overlay"]);

/** Whether an entry is a check-in (or, for the superfan overlay, a superfan join). */
export function matchesAbsenEntry(entry: FeedJson, kind: AbsenKind): boolean {
  const target = entry.testTarget;
  // Test entries meant for another overlay are not ours.
  if (typeof target === "string" && !ownTargets.has(target)) return false;
  const type = text(entry.eventType);
  if (kind === "superfan") return target === "superfan-overlay" || type === "superFan";
  return target === "absen-heart-me" || type === "absent" || actionsOf(entry).absent === true;
}

export function toAbsenCard(entry: FeedJson): AbsenCard {
  const { username, displayName, avatar, badgeLevelUser } = viewerOf(entry);
  return {
    id: entryCardId(entry),
    username,
    displayName,
    avatar,
    likeCount: finite(actionsOf(entry).likeCount) ?? finite(entry.likeCount) ?? 0,
    badgeLevelUser,
  };
}

/** The card of an answer: only the last matching entry counts. */
export function lastAbsenCard(entries: readonly FeedJson[], kind: AbsenKind): AbsenCard | undefined {
  for (let i = entries.length - 1; i >= 0; i--) if (matchesAbsenEntry(entries[i], kind)) return toAbsenCard(entries[i]);
  return undefined;
}

export const absenLeavingMs = 1040;
export const absenReplaceDelayMs = 1080;
export const absenShowMs = 4200;

export interface AbsenStageView {
  event?: AbsenCard;
  exiting?: AbsenCard;
}

/**
 * One card at a time. A new card makes the shown one leave and comes 1080 ms
 * later; every card starts leaving 4200 ms after its entry was seen and is
 * gone 1040 ms after that.
 */
export class AbsenCardShow {
  private view: AbsenStageView = {};
  private readonly timers: TimerSet;

  constructor(
    private readonly render: (view: AbsenStageView) => void,
    timers?: Timers,
  ) {
    this.timers = new TimerSet(timers);
  }

  private set(view: AbsenStageView): void {
    this.view = view;
    this.render(view);
  }

  show(card: AbsenCard): void {
    this.timers.cancel();
    const onScreen = this.view.event ?? this.view.exiting;
    if (onScreen) {
      this.set({ exiting: onScreen });
      this.timers.later(() => this.set({}), absenLeavingMs);
      this.timers.later(() => this.set({ event: card }), absenReplaceDelayMs);
    } else {
      this.set({ event: card });
    }
    this.timers.later(() => {
      this.set({ exiting: card });
      this.timers.later(() => this.set({}), absenLeavingMs);
    }, absenShowMs);
  }

  clear(): void {
    this.timers.cancel();
    this.set({});
  }

  dispose(): void {
    this.timers.cancel();
  }
}
