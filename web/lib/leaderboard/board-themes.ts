// Which board a leaderboard page mounts for its theme, and the list boards'
// looks (shared by the like and the gift boards).
import { sanitizeLeaderboardGifterThemeId, sanitizeLeaderboardLikeThemeId } from "../state/sanitize";

export type SceneName = "gallery" | "orbit" | "royal-stage";
export type ListLayout = "list" | "champion-stack" | "compact";

export type BoardChoice = { scene: SceneName } | { scene: "list"; themeId: string };

const text = (value: unknown) => (typeof value === "string" && value !== "" ? value : undefined);

/**
 * The like board: the first theme present (address, snapshot, section),
 * with the older ids mapped; a first id that is neither valid nor older
 * gives way to the section's own.
 */
export function chooseLikeBoard(urlTheme: unknown, snapshotTheme: unknown, sectionTheme: unknown): BoardChoice {
  const first = text(urlTheme) ?? text(snapshotTheme) ?? text(sectionTheme);
  const mapped = sanitizeLeaderboardLikeThemeId(first);
  const known = first !== undefined && (mapped !== "liker-gallery" || first === "liker-gallery");
  const themeId = known ? mapped : sanitizeLeaderboardLikeThemeId(sectionTheme);
  if (themeId === "liker-gallery") return { scene: "gallery" };
  if (themeId === "liker-orbit") return { scene: "orbit" };
  if (themeId === "like-royal-stage") return { scene: "royal-stage" };
  return { scene: "list", themeId };
}

/** The gift board: address, else the snapshot's text theme, else the section's; unknown ids show the gallery. */
export function chooseGiftBoard(urlTheme: unknown, snapshotTheme: unknown, sectionTheme: unknown): BoardChoice {
  const themeId = text(urlTheme) ?? text(snapshotTheme) ?? text(sectionTheme) ?? "";
  if (themeId === "gifter-orbit") return { scene: "orbit" };
  if (themeId === "gift-royal-stage") return { scene: "royal-stage" };
  if (themeId !== "gifter-gallery" && sanitizeLeaderboardGifterThemeId(themeId) === themeId) return { scene: "list", themeId };
  return { scene: "gallery" };
}

export interface ListBoardLook {
  layout: ListLayout;
  /** Class of the board's palette in the overlay style sheet. */
  palette: "award" | "neon" | "glass" | "champion" | "compact";
}

const looks: Record<string, ListBoardLook> = {
  "like-award-list": { layout: "list", palette: "award" },
  "gift-award-list": { layout: "list", palette: "award" },
  "neon-like-board": { layout: "list", palette: "neon" },
  "neon-gift-board": { layout: "list", palette: "neon" },
  "glass-liker-list": { layout: "list", palette: "glass" },
  "glass-gifter-list": { layout: "list", palette: "glass" },
  "liker-champion-stack": { layout: "champion-stack", palette: "champion" },
  "gifter-champion-stack": { layout: "champion-stack", palette: "champion" },
  "compact-like-scoreboard": { layout: "compact", palette: "compact" },
  "compact-gift-scoreboard": { layout: "compact", palette: "compact" },
};

export function listBoardLook(themeId: string): ListBoardLook {
  return looks[themeId] ?? looks["like-award-list"];
}
