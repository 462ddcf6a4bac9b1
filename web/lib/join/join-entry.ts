// A viewer join as the welcome alert reads it, and the texts and sizes a card
// of it takes.
import type { AppStateDocument } from "../state/document";
import { sanitizeJoinStatusText } from "../state/sanitize";
import { countCodePoints } from "../state/values";

export type JoinOverlaySettings = AppStateDocument["joinOverlay"];

export interface JoinEntry {
  id?: string;
  seq?: number;
  username?: string;
  displayName?: string;
  avatar?: string;
  badgeLevelUser?: number | string;
  badgeImageUrl?: string;
  time?: string;
  testTarget?: string;
  receivedAt?: number;
}

export { AVATAR_PLACEHOLDER_SRC as joinAvatarPlaceholder } from "../studio/sample-avatars";

/** Joins the welcome alert shows: ordinary joins and test joins meant for it. */
export function isWelcomeJoin(join: JoinEntry): boolean {
  return !join.testTarget || join.testTarget === "join-info";
}

export function joinName(join: JoinEntry): string {
  return join.displayName || join.username || "";
}

/** The viewer's level as a number, 0 when absent or unreadable. */
export function joinLevel(join: JoinEntry): number {
  const level = Number(join.badgeLevelUser ?? 0);
  return Number.isFinite(level) ? level : 0;
}

export interface JoinCardSize {
  width: number;
  height: number;
}

/** The estimated size of a card in px, before it is drawn. */
export function estimateJoinCardSize(join: JoinEntry, settings: JoinOverlaySettings): JoinCardSize {
  const fields = settings.visibleFields;
  const fontSize = Number(settings.fontSize) || 18;
  const texts: string[] = [];
  if (fields.username) texts.push(joinName(join));
  if (fields.message) texts.push(sanitizeJoinStatusText(settings.statusText));
  const level = joinLevel(join);
  if (fields.badgeLevelUser && level > 1) texts.push(String(level));
  const length = countCodePoints(texts.join(" "));
  const avatar = fields.avatar ? 58 : 0;
  const width = Math.min(460, Math.max(96, avatar + length * fontSize * 0.58 + 44));
  const lineFactor = settings.templateId === "join-card" ? 1.7 : 2.3;
  const height = Math.min(150, Math.max(64, avatar, fontSize * lineFactor + 26));
  return { width, height };
}
