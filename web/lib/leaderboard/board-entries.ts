// Which feed entries the gift and like boards count, what each one is worth,
// and the board events the scene boards take in.
import { asObject, toNumber } from "../state/values";

export type BoardKind = "like" | "gift";

type Json = Record<string, unknown>;

export const avatarPlaceholder = "/img_placeholder.png";

const text = (value: unknown) => (typeof value === "string" ? value : "");
const atLeastZero = (value: unknown) => {
  const n = toNumber(value);
  return Number.isFinite(n) && n > 0 ? n : 0;
};

/** A gift the boards count: a gift entry that is not a heart check-in. */
export function isGiftEntry(entry: Json): boolean {
  if (entry.eventType === "absent") return false;
  const actions = asObject(entry.actions);
  return entry.eventType === "gift" || text(actions.giftName) !== "" || atLeastZero(actions.giftCount) > 0;
}

export function isLikeEntry(entry: Json): boolean {
  return entry.eventType === "like" || atLeastZero(asObject(entry.actions).likeCount) > 0;
}

/**
 * What one gift entry adds to a board. `diamondCount` is the diamond value of
 * one gift, so a combo of ten 1-diamond roses adds 10; an entry without a
 * diamond value adds its gift count.
 */
export function getGiftLeaderboardIncrement(diamondCount: unknown, giftCount: unknown): number {
  const diamonds = atLeastZero(diamondCount);
  const count = atLeastZero(giftCount);
  return diamonds > 0 ? diamonds * Math.max(1, count) : count;
}

export function getLikeLeaderboardIncrement(likeCount: unknown): number {
  return atLeastZero(likeCount);
}

/** One counted event as the scene boards take it, whatever its kind. */
export interface BoardEvent {
  id: string;
  username: string;
  displayName: string;
  avatar: string;
  badgeLevelUser: number;
  badgeImageUrl: string;
  /** What the event adds to the viewer's total. */
  increment: number;
  /** What it adds to the viewer's count (gifts, or like events). */
  count: number;
  receivedAt: number;
}

export interface GiftBoardEvent extends BoardEvent {
  giftName: string;
  giftCount: number;
  giftId: string;
  giftImageUrl: string;
  diamondCount: number;
}

export interface LikeBoardEvent extends BoardEvent {
  eventCount: number;
  likeCount: number;
}

function viewerOf(entry: Json) {
  const username = text(entry.username);
  const seq = typeof entry.seq === "number" ? entry.seq : "";
  return {
    id: `${text(entry.id) || String(entry.id ?? "")}-${seq}`,
    username,
    displayName: text(entry.displayName) || username,
    avatar: text(entry.avatar) || avatarPlaceholder,
    badgeLevelUser: atLeastZero(entry.badgeLevelUser),
    badgeImageUrl: text(entry.badgeImageUrl),
    receivedAt: atLeastZero(entry.receivedAt),
  };
}

export function toGiftBoardEvent(entry: Json): GiftBoardEvent {
  const actions = asObject(entry.actions);
  const giftCount = Math.max(1, atLeastZero(actions.giftCount));
  const diamondCount = atLeastZero(actions.diamondCount);
  return {
    ...viewerOf(entry),
    giftName: text(actions.giftName).trim() || "Gift",
    giftCount,
    giftId: String(actions.giftId ?? ""),
    giftImageUrl: text(actions.giftImageUrl),
    diamondCount,
    increment: getGiftLeaderboardIncrement(diamondCount, giftCount),
    count: giftCount,
  };
}

export function toLikeBoardEvent(entry: Json): LikeBoardEvent {
  const likeCount = Math.max(1, atLeastZero(asObject(entry.actions).likeCount));
  return { ...viewerOf(entry), eventCount: 1, likeCount, increment: getLikeLeaderboardIncrement(likeCount), count: 1 };
}

/** The feature a test entry was made for; live entries carry none. */
export function testTargetOf(entry: Json): string | undefined {
  return typeof entry.testTarget === "string" ? entry.testTarget : undefined;
}

/** The test target each board accepts besides entries without one. */
export const boardTestTarget: Record<BoardKind, string> = { like: "like-leaderboard", gift: "gift-leaderboard" };

/** The new entries of an answer that a scene board counts, as board events. */
export function sceneBoardEvents(kind: BoardKind, entries: readonly Json[]): BoardEvent[] {
  const own = (entry: Json) => {
    const target = testTargetOf(entry);
    return target === undefined || target === boardTestTarget[kind];
  };
  if (kind === "gift") return entries.filter((e) => own(e) && isGiftEntry(e)).map(toGiftBoardEvent);
  return entries.filter((e) => own(e) && isLikeEntry(e)).map(toLikeBoardEvent);
}
