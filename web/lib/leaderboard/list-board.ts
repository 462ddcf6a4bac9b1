// The list boards rank the whole answer of each poll: the newest window of
// the session's gift or like entries, summed per viewer.
import { asObject } from "../state/values";
import {
  avatarPlaceholder,
  getGiftLeaderboardIncrement,
  getLikeLeaderboardIncrement,
  isGiftEntry,
  testTargetOf,
  type BoardKind,
} from "./board-entries";

type Json = Record<string, unknown>;

export interface ListBoardRow {
  key: string;
  username: string;
  displayName: string;
  avatar: string;
  total: number;
}

export const listBoardSize = 10;

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** What an entry adds to a list board; 0 leaves it out. */
function listIncrement(kind: BoardKind, entry: Json): number {
  const actions = asObject(entry.actions);
  const target = testTargetOf(entry);
  if (kind === "gift") {
    // Test gifts never reach the gift list boards, whatever their target.
    if (target !== undefined || text(entry.id).startsWith("test-") || !isGiftEntry(entry)) return 0;
    return getGiftLeaderboardIncrement(actions.diamondCount, actions.giftCount);
  }
  if (target !== undefined && target !== "like-leaderboard") return 0;
  return getLikeLeaderboardIncrement(actions.likeCount);
}

/**
 * The top rows of one answer: totals per viewer (user name, else display
 * name, else entry id), highest first; equal totals keep the order in which
 * the viewers first appear. Each row shows its viewer's latest entry.
 */
export function rankListBoard(kind: BoardKind, entries: readonly Json[]): ListBoardRow[] {
  const rows = new Map<string, ListBoardRow>();
  for (const entry of entries) {
    const increment = listIncrement(kind, entry);
    if (increment <= 0) continue;
    const username = text(entry.username);
    const displayName = text(entry.displayName);
    const key = username || displayName || String(entry.id ?? "");
    const row = rows.get(key) ?? { key, username, displayName, avatar: "", total: 0 };
    row.total += increment;
    row.username = username;
    row.displayName = displayName || username;
    row.avatar = text(entry.avatar) || avatarPlaceholder;
    rows.set(key, row);
  }
  // The sort is stable, so equal totals stay in order of first appearance.
  return [...rows.values()].sort((a, b) => b.total - a.total).slice(0, listBoardSize);
}

/** Whole numbers with a comma every three digits. */
export function formatListScore(value: number): string {
  return Math.round(value).toLocaleString("en-US");
}
