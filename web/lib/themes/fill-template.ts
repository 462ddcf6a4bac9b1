// Turns a chat theme's template and one feed entry into the entry's HTML.
// Viewer names and messages are outside input: every value is escaped for
// HTML text and attributes, and picture addresses are limited to web and
// same-site addresses.

/** A feed entry as the chat renderers flatten it; every member is optional. */
export interface TemplateEntry {
  id?: unknown;
  name?: unknown;
  username?: unknown;
  displayName?: unknown;
  avatar?: unknown;
  message?: unknown;
  time?: unknown;
  eventType?: unknown;
  likeCount?: unknown;
  giftCount?: unknown;
  giftName?: unknown;
  giftImageUrl?: unknown;
  badgeLevelUser?: unknown;
  badgeImageUrl?: unknown;
  followed?: unknown;
  shared?: unknown;
  absent?: unknown;
  superFan?: unknown;
  badgePreview?: unknown;
  [member: string]: unknown;
}

/** Which fields a template shows; a missing member counts as shown. */
export interface ChatFieldVisibility {
  username?: boolean;
  message?: boolean;
  avatar?: boolean;
  badgeLevelUser?: boolean;
  time?: boolean;
  likeCount?: boolean;
  giftCount?: boolean;
}

export const chatTemplateFields = [
  "username",
  "message",
  "avatar",
  "badgeLevelUser",
  "time",
  "likeCount",
  "giftCount",
] as const;

export type EventKind = "superFan" | "absent" | "gift" | "like" | "follow" | "share" | "message";

interface EventTexts {
  eventTitle: string;
  eventText: string;
  eventBadge: string;
  eventIcon: string;
}

const urlPlaceholders = new Set(["avatar", "badgeImageUrl", "giftImageUrl"]);

/** Replaces the characters that could end a text or a quoted attribute. */
export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#39;");
}

/**
 * A picture address fit for a template: http, https or a same-site path, and
 * the images the pages generate themselves (data:image/…). Anything else, such
 * as a script address, gives the empty text.
 */
export function safePictureUrl(value: unknown): string {
  if (typeof value !== "string") return "";
  const url = value.trim();
  if (/^https?:\/\//i.test(url)) return url;
  if (url.startsWith("/") && !url.startsWith("//") && !url.startsWith("/\\")) return url;
  if (/^data:image\//i.test(url)) return url;
  return "";
}

function asCount(value: unknown): number {
  const n = typeof value === "number" ? value : typeof value === "string" && value.trim() ? Number(value) : 0;
  return Number.isFinite(n) ? n : 0;
}

function memberText(value: unknown): string {
  if (value === undefined || value === null) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

function eventTexts(entry: TemplateEntry, giftCount: number, likeCount: number): EventTexts {
  const giftName = memberText(entry.giftName);
  if (entry.eventType === "follow" || entry.followed) {
    return { eventTitle: "NEW FOLLOWER", eventText: "JUST FOLLOWED THE LIVE!", eventBadge: "FOLLOWER", eventIcon: "＋" };
  }
  if (entry.eventType === "share" || entry.shared) {
    return { eventTitle: "NEW SHARE", eventText: "SHARED THE LIVE!", eventBadge: "SHARE", eventIcon: "↗" };
  }
  if (entry.eventType === "gift" || giftCount > 0 || giftName) {
    const what = giftName ? giftName.toUpperCase() : "A GIFT";
    return { eventTitle: "NEW GIFT", eventText: `SENT ${what}!`, eventBadge: "GIFT", eventIcon: "🎁" };
  }
  if (entry.eventType === "like" || likeCount > 0) {
    return { eventTitle: "NEW LIKE", eventText: "LIKED THE LIVE!", eventBadge: "LIKE", eventIcon: "♥" };
  }
  return { eventTitle: "NEW CHAT", eventText: memberText(entry.message), eventBadge: "CHAT", eventIcon: "💬" };
}

/** The kind of an entry as the templates' classes name it (its order differs from the event texts). */
export function eventKind(entry: TemplateEntry): EventKind {
  const giftCount = asCount(entry.giftCount);
  const likeCount = asCount(entry.likeCount);
  if (entry.eventType === "superFan" || entry.superFan) return "superFan";
  if (entry.eventType === "absent") return "absent";
  if (entry.eventType === "gift" || giftCount > 0 || memberText(entry.giftName)) return "gift";
  if (entry.eventType === "like" || likeCount > 0) return "like";
  if (entry.absent) return "absent";
  if (entry.eventType === "follow" || entry.followed) return "follow";
  if (entry.eventType === "share" || entry.shared) return "share";
  return "message";
}

/** "tone-0" … "tone-4" from a 32-bit rolling hash of the entry's id, user name or message. */
export function bubbleTone(entry: TemplateEntry): string {
  const key = memberText(entry.id) || memberText(entry.username) || memberText(entry.message) || "";
  let h = 0;
  for (let i = 0; i < key.length; i += 1) h = (Math.imul(31, h) + key.charCodeAt(i)) >>> 0;
  return `tone-${h % 5}`;
}

function messageSize(text: string): string {
  if (text.length > 120) return "xlong";
  if (text.length > 78) return "long";
  if (text.length > 52) return "medium";
  return "short";
}

function placeholderPattern(field: string): string {
  return `\\{\\{\\s*${field}\\s*\\}\\}`;
}

const voidTags = "img|input|source|br|hr|meta|link";

/** Removes the markup that shows one field: void elements, plain-text elements and elements carrying it in an attribute. */
export function removeFieldMarkup(template: string, field: string): string {
  const placeholder = new RegExp(placeholderPattern(field), "i");
  let html = template.replace(new RegExp(`<(?:${voidTags})\\b[^>]*>`, "gi"), (tag) =>
    placeholder.test(tag) ? "" : tag,
  );
  html = html.replace(/<([a-zA-Z][\w-]*)\b[^>]*>([^<]*)<\/\1\s*>/gi, (element, _tag, content: string) =>
    placeholder.test(content) ? "" : element,
  );
  const opening = /<([a-zA-Z][\w-]*)\b[^>]*>/g;
  let out = "";
  let last = 0;
  for (let match = opening.exec(html); match; match = opening.exec(html)) {
    if (!placeholder.test(match[0])) continue;
    const closing = new RegExp(`</${match[1]}\\s*>`, "i");
    const rest = html.slice(match.index + match[0].length);
    const close = closing.exec(rest);
    const end = match.index + match[0].length + (close ? close.index + close[0].length : 0);
    out += html.slice(last, match.index);
    last = end;
    opening.lastIndex = end;
  }
  return out + html.slice(last);
}

const gemSvg =
  '<svg class="gifter-level-gem" viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">' +
  '<polygon points="12,2 21,7 21,17 12,22 3,17 3,7" fill="#b74cff" stroke="#f7b64b" stroke-width="1.6"/>' +
  '<polygon points="12,5 17,8 12,11 7,8" fill="#ffd978"/><polygon points="12,11 17,8 17,15 12,18" fill="#ffd978" opacity="0.55"/>' +
  "</svg>";

function levelBadge(entry: TemplateEntry, level: number): string {
  if (level <= 1) return "";
  const label = `<span class="gifter-level-number">${escapeHtml(String(level))}</span>`;
  const open = `<span class="gifter-level-badge" aria-label="Gifter level ${escapeHtml(String(level))}">`;
  const image = safePictureUrl(entry.badgeImageUrl);
  if (image) {
    return `${open}<img class="gifter-level-image" src="${escapeHtml(image)}" alt="" referrerpolicy="no-referrer" />${label}</span>`;
  }
  if (entry.badgePreview) return `${open}${gemSvg}${label}</span>`;
  return "";
}

/** Fills a template with one entry; hidden fields lose their markup and every value is escaped. */
export function fillTemplate(template: string, entry: TemplateEntry, visibility?: ChatFieldVisibility): string {
  const level = asCount(entry.badgeLevelUser);
  const likeCount = asCount(entry.likeCount);
  const giftCount = asCount(entry.giftCount);
  const likeShown = visibility?.likeCount !== false;
  const giftShown = visibility?.giftCount !== false;

  let html = template;
  for (const field of chatTemplateFields) {
    if (visibility?.[field] === false) html = removeFieldMarkup(html, field);
  }
  if (level <= 1) html = removeFieldMarkup(html, "badgeLevelUser");

  const texts = eventTexts(entry, giftCount, likeCount);
  const kind = eventKind(entry);
  const message = memberText(entry.message);
  const derived: Record<string, string> = {
    name: memberText(entry.name) || memberText(entry.username),
    ...texts,
    eventKind: kind,
    messageSize: messageSize(message || texts.eventText),
    badgeLevelText: level > 1 ? `Lv. ${level}` : "",
    giftName: memberText(entry.giftName),
    giftCount: String(giftCount),
    likeCount: String(likeCount),
    likeVisible: likeCount > 0 && likeShown ? "" : "is-hidden",
    giftVisible: giftCount > 0 && giftShown ? "" : "is-hidden",
    absentVisible: entry.eventType === "absent" || entry.absent ? "" : "is-hidden",
    followVisible: entry.eventType === "follow" || entry.followed ? "" : "is-hidden",
    shareVisible: entry.eventType === "share" || entry.shared ? "" : "is-hidden",
    bubbleTone: bubbleTone(entry),
  };

  return html.replace(/\{\{\s*([A-Za-z0-9]+)\s*\}\}/g, (_whole, name: string) => {
    if (name === "badgeLevelUser") return levelBadge(entry, level);
    if (name === "eventIcon") {
      const picture = safePictureUrl(entry.giftImageUrl);
      if (kind === "gift" && picture) {
        return `<img class="event-gift-image" src="${escapeHtml(picture)}" alt="" referrerpolicy="no-referrer" />`;
      }
      return escapeHtml(texts.eventIcon);
    }
    if (urlPlaceholders.has(name)) return escapeHtml(safePictureUrl(entry[name]));
    if (name in derived) return escapeHtml(derived[name]);
    return escapeHtml(memberText(entry[name]));
  });
}
