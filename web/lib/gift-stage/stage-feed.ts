// How the gift stage overlay turns the live feed into stage events: joins and
// gift messages become "viewer_join" and "gift" events, and a gift's show
// actions come from the gift stage rules.
import { matchGiftStageRule } from "../gift-rules/gift-stage-rules";
import type { GiftStageGiftRule, GiftStageOverlay } from "../state/document";
import type { StageEvent } from "./stage-crowd";

export const stageTestTarget = "gift-stage-interactive";

export interface FeedViewerEntry {
  id?: unknown;
  seq?: unknown;
  username?: unknown;
  displayName?: unknown;
  avatar?: unknown;
  receivedAt?: unknown;
  testTarget?: unknown;
  actions?: { giftId?: unknown; giftName?: unknown; giftCount?: unknown; diamondCount?: unknown } | null;
}

/** A stage event as the overlay keeps it: its gift's ids to decide the actions with. */
export interface PendingStageEvent extends StageEvent {
  giftId?: string;
}

const text = (value: unknown) => (typeof value === "string" ? value : value === undefined || value === null ? "" : String(value));
const filled = (value: unknown) => text(value) !== "";
const atLeastOne = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? Math.max(1, value) : 1);
const time = (value: unknown, now: number) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : now);

/** Entries the stage takes: without a test target, or tagged for the stage. */
export function isStageEntry(entry: FeedViewerEntry): boolean {
  return !filled(entry.testTarget) || entry.testTarget === stageTestTarget;
}

export function joinStageEvent(entry: FeedViewerEntry, now: number): PendingStageEvent {
  return {
    type: "viewer_join",
    eventId: `join-${filled(entry.id) ? text(entry.id) : text(entry.seq)}`,
    userId: text(entry.username),
    displayName: text(entry.displayName) || text(entry.username),
    profileImageUrl: text(entry.avatar),
    occurredAt: time(entry.receivedAt, now),
  };
}

export function giftStageEvent(entry: FeedViewerEntry, now: number): PendingStageEvent {
  const actions = entry.actions ?? {};
  return {
    type: "gift",
    eventId: `gift-${filled(entry.id) ? text(entry.id) : text(entry.username)}-${text(entry.seq)}`,
    userId: text(entry.username),
    displayName: text(entry.displayName) || text(entry.username),
    profileImageUrl: text(entry.avatar),
    giftKey: text(actions.giftName) || "Gift",
    giftId: text(actions.giftId).trim(),
    quantity: atLeastOne(actions.giftCount),
    value: atLeastOne(actions.diamondCount),
    occurredAt: time(entry.receivedAt, now),
    isStageTest: entry.testTarget === stageTestTarget,
  };
}

/**
 * The show actions of a gift event: those of its rule (by gift id first, then
 * by name); without a rule a stage test zooms and jumps, any other gift
 * gets none. Joins carry no actions.
 */
export function withStageActions(event: PendingStageEvent, rules: readonly GiftStageGiftRule[]): StageEvent {
  const { giftId, ...stageEvent } = event;
  if (event.type !== "gift") return stageEvent;
  const rule = matchGiftStageRule(rules, { giftId, giftName: event.giftKey });
  const actions = rule ? [...rule.actions] : event.isStageTest ? ["camera-zoom", "jump-high"] : [];
  return { ...stageEvent, actions };
}

/** The stage options the overlay passes on through `configure`. */
export function stageOptionsOf(block: GiftStageOverlay) {
  return {
    maxCrowd: block.maxCrowd,
    wingMinGiftValue: block.wingMinGiftValue,
    showStageLights: block.showStageLights,
    showConfetti: block.showConfetti,
  };
}

/** The stage's frame address: live for a browser source, preview in the studio. */
export function stageFrameSrc(preview: boolean): string {
  return `/gift-stage-runtime/index.html?mode=${preview ? "preview" : "live"}`;
}

/** Milliseconds until the next poll. */
export function stagePollDelay(hidden: boolean): number {
  return hidden ? 10_000 : 650;
}
