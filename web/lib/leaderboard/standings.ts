// The scene boards' standings: one per viewer, summed from every batch of
// board events since the page opened or the feed was cleared.
import { avatarPlaceholder, type BoardEvent } from "./board-entries";

export interface Standing {
  userKey: string;
  username: string;
  displayName: string;
  avatar: string;
  /** Sum of the increments (diamonds or likes). */
  total: number;
  /** Sum of the counts (gifts, or like events). */
  count: number;
  lastAt: number;
  lastValue: number;
}

export type Standings = Map<string, Standing>;

/** The viewer's key: user name, else display name, else "viewer"; trimmed, lower case, blanks as "-". */
export function boardUserKey(username: string, displayName: string): string {
  return (username || displayName || "viewer").trim().toLowerCase().replace(/\s+/g, "-");
}

/** Adds a batch to the standings and returns the keys it touched. */
export function mergeBoardBatch(standings: Standings, batch: readonly BoardEvent[], now: number): Set<string> {
  const touched = new Set<string>();
  for (const event of batch) {
    const userKey = boardUserKey(event.username, event.displayName);
    const standing = standings.get(userKey) ?? {
      userKey,
      username: "",
      displayName: "",
      avatar: "",
      total: 0,
      count: 0,
      lastAt: 0,
      lastValue: 0,
    };
    standing.total += event.increment;
    standing.count += Math.max(1, event.count);
    standing.lastAt = event.receivedAt || now;
    standing.lastValue = event.increment;
    if (event.username) standing.username = event.username;
    if (event.displayName) standing.displayName = event.displayName;
    // The placeholder stands for "no picture": it never replaces a real one.
    if (event.avatar && (event.avatar !== avatarPlaceholder || !standing.avatar)) standing.avatar = event.avatar;
    if (!standing.displayName) standing.displayName = standing.username || "Viewer";
    standings.set(userKey, standing);
    touched.add(userKey);
  }
  return touched;
}

/** Highest total first; equal totals: the one who counted last first. */
export function rankStandings(standings: Standings): Standing[] {
  return [...standings.values()].sort((a, b) => b.total - a.total || b.lastAt - a.lastAt);
}

/**
 * The short form of the scenes: millions with one decimal and "M", thousands
 * with `thousandsDecimals` decimals and "K", else the nearest whole number.
 */
export function formatSceneScore(value: number, thousandsDecimals: 1 | 2 = 1): string {
  if (value >= 1_000_000) return `${(value / 1_000_000).toFixed(1)}M`;
  if (value >= 1_000) return `${(value / 1_000).toFixed(thousandsDecimals)}K`;
  return String(Math.round(value));
}

/** The letter an avatar disc shows until (or instead of) its picture. */
export function avatarLetter(displayName: string): string {
  const first = [...displayName.trim()][0];
  return first ? first.toUpperCase() : "V";
}
