// Chat entries as the chat overlays draw them, made from feed entries, and
// the rules that choose which entries an overlay shows.
import type { EventTriggerSet } from "../state/document";

export interface ChatRuntimeEntry {
  id: string;
  eventType: string;
  testTarget?: string;
  manualHighlight?: boolean;
  username: string;
  name: string;
  message: string;
  time: string;
  receivedAt: number;
  avatar: string;
  badgeLevelUser: number;
  badgeImageUrl: string;
  giftName: string;
  giftId: string;
  giftCount: number;
  giftImageUrl: string;
  likeCount: number;
  shareCount: number;
  absent: boolean;
  followed: boolean;
  shared: boolean;
  lifecycle: "active" | "exiting";
}

const shownTypes = new Set(["message", "like", "gift", "follow", "share", "absent", "superFan"]);
const countedTypes = new Set(["like", "gift", "share"]);

export const chatMergeWindowMs = 15000;

type Json = Record<string, unknown>;

const text = (value: unknown) => (typeof value === "string" ? value : "");
const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

/** Maps one feed entry; the shown name is the display name, the account name is `name`. */
export function toChatEntry(feed: Json): ChatRuntimeEntry {
  const actions = (typeof feed.actions === "object" && feed.actions !== null ? feed.actions : {}) as Json;
  const seqPart = typeof feed.seq === "number" ? feed.seq : num(feed.receivedAt);
  return {
    id: `${text(feed.id) || String(feed.id ?? "")}-${seqPart}`,
    eventType: text(feed.eventType) || "message",
    testTarget: typeof feed.testTarget === "string" ? feed.testTarget : undefined,
    manualHighlight: feed.manualHighlight === true ? true : undefined,
    username: text(feed.displayName) || text(feed.username),
    name: text(feed.username),
    message: text(feed.message),
    time: text(feed.time),
    receivedAt: num(feed.receivedAt),
    avatar: text(feed.avatar) || "/img_placeholder.png",
    badgeLevelUser: num(feed.badgeLevelUser),
    badgeImageUrl: text(feed.badgeImageUrl),
    giftName: text(actions.giftName),
    giftId: typeof actions.giftId === "number" ? String(actions.giftId) : text(actions.giftId),
    giftCount: num(actions.giftCount),
    giftImageUrl: text(actions.giftImageUrl),
    likeCount: num(actions.likeCount),
    shareCount: actions.shared === true ? 1 : 0,
    absent: actions.absent === true,
    followed: actions.followed === true,
    shared: actions.shared === true,
    lifecycle: "active",
  };
}

export function isCountedType(type: string): boolean {
  return countedTypes.has(type);
}

/** The count a merged line adds up: at least 1 for counted types, 0 otherwise. */
export function entryCount(entry: ChatRuntimeEntry): number {
  switch (entry.eventType) {
    case "like":
      return Math.max(1, entry.likeCount);
    case "gift":
      return Math.max(1, entry.giftCount);
    case "share":
      return Math.max(1, entry.shareCount);
    default:
      return 0;
  }
}

export function entryUser(entry: ChatRuntimeEntry): string {
  return entry.name || entry.username;
}

/** The gift's identity: its id, else its name (trimmed, lower case). */
function giftIdentity(entry: ChatRuntimeEntry): string {
  return entry.giftId.trim() || entry.giftName.trim().toLowerCase();
}

/**
 * Whether two counted entries add up on one line: same type and viewer, and
 * for gifts the same gift, so two different gifts are two lines.
 */
export function sameCountedLine(a: ChatRuntimeEntry, b: ChatRuntimeEntry): boolean {
  if (a.eventType !== b.eventType || entryUser(a) !== entryUser(b)) return false;
  return a.eventType !== "gift" || giftIdentity(a) === giftIdentity(b);
}

/** The shown entry with a new total and its text rewritten for that total. */
export function withMergedCount(shown: ChatRuntimeEntry, total: number, receivedAt: number, id = shown.id): ChatRuntimeEntry {
  const merged = { ...shown, id, receivedAt };
  if (shown.eventType === "gift") {
    merged.giftCount = total;
    merged.message = `mengirim ${shown.giftName || "Gift"} x${total}`;
  } else if (shown.eventType === "share") {
    merged.shareCount = total;
    merged.message = `membagikan live x${total}`;
  } else {
    merged.likeCount = total;
    merged.message = `menyukai live x${total}`;
  }
  return merged;
}

/** The poll's `events` value: the enabled triggers in their fixed order, or nothing. */
export function chatEventsParam(triggers: Partial<EventTriggerSet> | undefined): string | undefined {
  const names: string[] = [];
  if (triggers?.message !== false) names.push("message");
  for (const name of ["like", "gift", "follow", "share"] as const) if (triggers?.[name] === true) names.push(name);
  return names.length > 0 ? names.join(",") : undefined;
}

/** Which entries of an answer an overlay keeps, in answer order. */
export function filterChatEntries(
  feed: readonly Json[],
  overlay: { id: string; eventTriggers?: Partial<EventTriggerSet> },
): ChatRuntimeEntry[] {
  const featured = overlay.id === "chat-highlight";
  const triggers = overlay.eventTriggers ?? {};
  return feed
    .filter((entry) => shownTypes.has(text(entry.eventType) || "message"))
    .map(toChatEntry)
    .filter((entry) => {
      if (entry.testTarget === undefined) return true;
      return featured ? entry.testTarget === "chat-highlight" : ["chat-box", "dock-chat"].includes(entry.testTarget);
    })
    .filter((entry) => {
      if (featured) return entry.manualHighlight === true || entry.testTarget === "chat-highlight";
      return (
        (triggers.message !== false && entry.eventType === "message" && entry.message.trim() !== "") ||
        (triggers.gift === true && (entry.giftCount > 0 || entry.giftName !== "")) ||
        (triggers.like === true && entry.likeCount > 0) ||
        (triggers.follow === true && entry.followed) ||
        (triggers.share === true && entry.shared)
      );
    });
}
