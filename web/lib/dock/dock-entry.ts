// How the dock shows one feed entry: its kind, action text, icon, chips,
// the viewer's initials and the colour bar of the compact rows.
import { isPlainObject, type JsonObject } from "../state/values";

export interface DockEntry {
  seq: number;
  id?: string;
  eventType?: string;
  username?: string;
  displayName?: string;
  avatar?: string;
  message?: string;
  time?: string;
  badgeLevelUser?: number | string;
  badgeImageUrl?: string;
  manualHighlight?: boolean;
  testTarget?: string;
  actions?: JsonObject;
}

/** Kinds with a presentation of their own; every other type shows as chat. */
export type DockEntryKind =
  | "message"
  | "follow"
  | "share"
  | "gift"
  | "like"
  | "superFan"
  | "absent"
  | "subNotify"
  | "subscriptionNotify";

const ownKinds: readonly DockEntryKind[] = ["message", "follow", "share", "gift", "like", "superFan", "absent", "subNotify", "subscriptionNotify"];

export function entryKind(entry: DockEntry): DockEntryKind {
  return ownKinds.includes(entry.eventType as DockEntryKind) ? (entry.eventType as DockEntryKind) : "message";
}

/** Follows, shares, gifts and likes are compact rows; everything else a message block. */
export function isCompactEntry(entry: DockEntry): boolean {
  const kind = entryKind(entry);
  return kind === "follow" || kind === "share" || kind === "gift" || kind === "like";
}

/** Featured copies belong to the featured chat only; the dock never lists them. */
export function isFeaturedCopy(entry: { manualHighlight?: unknown; testTarget?: unknown }): boolean {
  return entry.manualHighlight === true || entry.testTarget === "chat-highlight";
}

const text = (value: unknown) => (typeof value === "string" ? value : "");
const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const actionsOf = (entry: DockEntry): JsonObject => (isPlainObject(entry.actions) ? entry.actions : {});

export function viewerName(entry: DockEntry): string {
  return text(entry.displayName) || text(entry.username);
}

export function actionText(entry: DockEntry): string {
  const actions = actionsOf(entry);
  switch (entryKind(entry)) {
    case "follow":
      return "followed the live";
    case "share":
      return "shared the live";
    case "gift":
      return `sent ${text(actions.giftName) || "Gift"} x${num(actions.giftCount) || 1}`;
    case "like":
      return `sent ${num(actions.likeCount) || 1} likes`;
    case "superFan":
      return "joined as Superfan";
    case "absent":
      return "checked in with heart";
    case "subNotify":
      return `debug ${text(actions.debugEvent) || "SubNotify"}`;
    case "subscriptionNotify":
      return `debug ${text(actions.debugEvent) || "SubscriptionNotify"}`;
    default:
      return text(entry.message) || "Hello host!";
  }
}

export type EntryIcon = { kind: "image"; src: string } | { kind: "emoji"; text: string } | { kind: "text"; text: string } | null;

export function entryIcon(entry: DockEntry): EntryIcon {
  const image = text(actionsOf(entry).giftImageUrl);
  const kind = entryKind(entry);
  if (image && (kind === "gift" || text(actionsOf(entry).giftName))) return { kind: "image", src: image };
  switch (kind) {
    case "follow":
      return { kind: "emoji", text: "⭐" };
    case "share":
      return { kind: "emoji", text: "🔁" };
    case "gift":
      return { kind: "emoji", text: "🎁" };
    case "like":
      return { kind: "emoji", text: "💖" };
    case "superFan":
      return { kind: "emoji", text: "👑" };
    case "absent":
      return { kind: "emoji", text: "❤️" };
    case "subNotify":
      return { kind: "text", text: "SUB" };
    case "subscriptionNotify":
      return { kind: "text", text: "JOIN" };
    default:
      return null;
  }
}

const typeTags: Record<DockEntryKind, string> = {
  message: "CHAT",
  follow: "FOLLOW",
  share: "SHARE",
  gift: "GIFT",
  like: "LIKE",
  superFan: "SUPERFAN",
  absent: "ABSENT",
  subNotify: "SUB NOTIFY",
  subscriptionNotify: "SUBSCRIPTION",
};

export function typeTag(entry: DockEntry): string {
  return typeTags[entryKind(entry)];
}

/** The 3 px bar of a compact row. */
export function barColor(entry: DockEntry): string {
  switch (entry.eventType) {
    case "like":
      return "#ec4899";
    case "follow":
      return "#10b981";
    case "share":
      return "#f97316";
    case "gift":
      return "#FFD21A";
    default:
      return "#9ca3af";
  }
}

const compactFormat = new Intl.NumberFormat("en", { notation: "compact", maximumFractionDigits: 1 });

/** Counts in compact English notation: 950, 1.2K, 3.4M. */
export function compactCount(value: number): string {
  return compactFormat.format(value);
}

export type EntryChip =
  | { kind: "gift"; name: string; count: number; image: string }
  | { kind: "likes"; label: string }
  | { kind: "label"; label: string };

export function entryChips(entry: DockEntry): EntryChip[] {
  const actions = actionsOf(entry);
  const kind = entryKind(entry);
  const chips: EntryChip[] = [];
  const giftName = text(actions.giftName);
  if (kind === "gift" || giftName) {
    chips.push({ kind: "gift", name: giftName || "Gift", count: num(actions.giftCount) || 1, image: text(actions.giftImageUrl) });
  }
  if (num(actions.likeCount)) chips.push({ kind: "likes", label: compactCount(num(actions.likeCount)) });
  const level = entry.badgeLevelUser;
  if (level !== undefined && level !== null && level !== "" && level !== 0) chips.push({ kind: "label", label: `LV ${level}` });
  if (kind === "follow" || actions.followed === true) chips.push({ kind: "label", label: "Follow" });
  if (kind === "share" || actions.shared === true) chips.push({ kind: "label", label: "Share" });
  if (kind === "absent" || actions.absent === true) chips.push({ kind: "label", label: "Absent" });
  if (kind === "superFan") chips.push({ kind: "label", label: "Superfan" });
  if (kind === "subNotify" || kind === "subscriptionNotify") {
    chips.push({ kind: "label", label: text(actions.debugEvent) || kind });
    if (typeof actions.exhibitionType === "number") chips.push({ kind: "label", label: `exhibition ${actions.exhibitionType}` });
    if (typeof actions.subscribeType === "number") chips.push({ kind: "label", label: `type ${actions.subscribeType}` });
    if (num(actions.subMonth) > 0) chips.push({ kind: "label", label: `${num(actions.subMonth)} month` });
  }
  return chips;
}

/** The product's monogram, for a viewer whose name gives no letters. */
export const dockMonogram = "VE";

/** First letters of the first two words of the name, without a leading at sign, upper case. */
export function initials(name: string): string {
  const words = name.trim().replace(/^@+/, "").trim().split(/\s+/).filter(Boolean);
  const letters = words
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? "")
    .join("")
    .toUpperCase();
  return letters || dockMonogram;
}

export const featuredSentText = "Dikirim ke Featured Chat.";

/** The status line of a failed send to the featured chat. */
export function highlightErrorText(error: string | undefined): string {
  if (error === "message-not-found") return "Pesan sudah tidak ada di buffer, tidak bisa dikirim ke Featured Chat.";
  return error ? `Gagal mengirim ke Featured Chat: ${error}` : "Gagal mengirim ke Featured Chat.";
}
