// Reading the members of one live feed entry as the alert overlays need them.
export type FeedJson = Record<string, unknown>;

export const text = (value: unknown): string => (typeof value === "string" ? value : "");
export const finite = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

export function actionsOf(entry: FeedJson): FeedJson {
  const actions = entry.actions;
  return typeof actions === "object" && actions !== null && !Array.isArray(actions) ? (actions as FeedJson) : {};
}

/** The entry's id and its feed number joined by "-": unique within a feed. */
export function entryCardId(entry: FeedJson): string {
  return `${text(entry.id) || String(entry.id ?? "")}-${finite(entry.seq) ?? 0}`;
}

export const AVATAR_PLACEHOLDER = "/img_placeholder.png";

export interface AlertViewer {
  username: string;
  displayName: string;
  avatar: string;
  badgeLevelUser: number;
}

/** The viewer members every alert card shows. */
export function viewerOf(entry: FeedJson): AlertViewer {
  const username = text(entry.username);
  return {
    username,
    displayName: text(entry.displayName) || username,
    avatar: text(entry.avatar) || AVATAR_PLACEHOLDER,
    badgeLevelUser: finite(entry.badgeLevelUser) ?? 0,
  };
}
