// What the overlays page does to the chat list overlay and the welcome alert
// it edits: each edit gives a copy with one member changed. The page keeps
// the overlays as they were loaded beside the edited copies, so a save can
// put only the edited members onto the document as it is stored by then.
import type { AppStateDocument, ChatFieldVisibilitySettings, ChatOverlaySettings } from "../state/document";
import { defaultChatOverlays, defaultState } from "../state/document";
import { mergeOverDefault } from "../state/migrate";
import { joinCanvasListHeightDefault, joinCanvasListWidthDefault, joinStatusTextMaxCharacters } from "../state/limits";
import { clampJoinCanvasListSize } from "../state/sanitize";
import { isPlainObject, type JsonObject, collapseWhiteSpace, cutCodePoints } from "../state/values";
import { builtInThemes } from "../themes/chat-themes";
import { sanitizeTemplateCss, sanitizeTemplateHtml } from "../template-sanitizer";

export type JoinOverlaySettings = AppStateDocument["joinOverlay"];
export type JoinFieldKey = keyof JoinOverlaySettings["visibleFields"];

/**
 * The chat list overlay (the first of `overlays`, or the one with `chatId`
 * when given and present) and the welcome alert of a document, when it has both.
 */
export function editedOverlaysOf(document: unknown, chatId?: unknown): { chat: JsonObject; join: JsonObject } | undefined {
  if (!isPlainObject(document)) return undefined;
  const overlays: unknown[] = Array.isArray(document.overlays) ? document.overlays : [];
  const chat = overlays.find((o) => chatId !== undefined && isPlainObject(o) && o.id === chatId) ?? overlays[0];
  const join = document.joinOverlay;
  return isPlainObject(chat) && isPlainObject(join) ? { chat, join } : undefined;
}

/**
 * The overlay as the editor and the previews read it: the stored members
 * over the defaults, so that a document written by an older version still
 * draws. Only what the user edits is ever written back.
 */
export function chatOverlayView(chat: JsonObject): ChatOverlaySettings {
  const base = defaultChatOverlays.find((d) => d.id === chat.id) ?? defaultChatOverlays[0];
  return mergeOverDefault(base, chat) as ChatOverlaySettings;
}

export function joinOverlayView(join: JsonObject): JoinOverlaySettings {
  return mergeOverDefault(defaultState.joinOverlay, join) as JoinOverlaySettings;
}

/** A copy of the overlay with one member changed. */
export function withMember<T extends JsonObject>(overlay: T, member: string, value: unknown): T {
  return { ...overlay, [member]: value };
}

/** The value of the theme picker: "custom" in custom mode, else the theme id. */
export function themePickerValue(chat: Pick<ChatOverlaySettings, "useCustomTheme" | "themeId">): string {
  return chat.useCustomTheme ? "custom" : chat.themeId;
}

/** Choosing in the theme picker: "custom" keeps the theme id; a theme turns custom mode off, keeping the template. */
export function chooseTheme(chat: JsonObject, value: string): JsonObject {
  if (value === "custom") return { ...chat, useCustomTheme: true };
  return { ...chat, themeId: value, useCustomTheme: false };
}

/** The hint under the theme picker. */
export function themeHint(chat: Pick<ChatOverlaySettings, "useCustomTheme" | "themeId">): string {
  if (chat.useCustomTheme) return "Imported or edited custom template.";
  return builtInThemes.find((t) => t.id === chat.themeId)?.description ?? "";
}

/** The subtitle of the chat preview. */
export function themeSubtitle(chat: Pick<ChatOverlaySettings, "useCustomTheme" | "themeId">): string {
  if (chat.useCustomTheme) return "Custom HTML/CSS";
  return builtInThemes.find((t) => t.id === chat.themeId)?.name ?? "";
}

const styleElement = /<style\b[^>]*>([\s\S]*?)<\/style\s*>/gi;

/** An HTML file's text split into its markup without style elements and their contents, each trimmed. */
export function splitHtmlImport(text: string): { html: string; styles: string[] } {
  const styles: string[] = [];
  const html = text.replace(styleElement, (_whole, content: string) => {
    styles.push(content.trim());
    return "";
  });
  return { html: html.trim(), styles };
}

/**
 * An imported HTML template: its markup becomes the custom HTML, its style
 * elements (joined by a blank line) the custom CSS, unless it has none; both
 * cleaned of scripts and unsafe addresses, and custom mode turned on.
 */
export function importHtmlTemplate(chat: JsonObject, text: string): JsonObject {
  const { html, styles } = splitHtmlImport(text);
  const css = styles.filter((s) => s !== "").join("\n\n");
  const next: JsonObject = { ...chat, customHtml: sanitizeTemplateHtml(html), useCustomTheme: true };
  if (css !== "") next.customCss = sanitizeTemplateCss(css);
  return next;
}

/** An imported style sheet: the custom CSS, cleaned, with custom mode on. */
export function importCssTemplate(chat: JsonObject, text: string): JsonObject {
  return { ...chat, customCss: sanitizeTemplateCss(text).trim(), useCustomTheme: true };
}

/** A number field's text as stored: the number it reads as, 0 for an emptied field. */
export function numberFieldValue(text: string): number {
  return Number(text);
}

/** A canvas size as typed: rounded and clamped to 320..3840, the member's default when it is no number. */
export function canvasSizeValue(member: "canvasListWidth" | "canvasListHeight", text: string): number {
  const fallback = member === "canvasListWidth" ? joinCanvasListWidthDefault : joinCanvasListHeightDefault;
  return clampJoinCanvasListSize(text, fallback);
}

export const canvasPresets = [
  { label: "1920x1080", width: 1920, height: 1080 },
  { label: "1080x1920", width: 1080, height: 1920 },
  { label: "800x600", width: 800, height: 600 },
] as const;

/** The info text as typed: white space runs collapsed (not trimmed), cut to 32 characters. */
export function infoTextValue(text: string): string {
  return cutCodePoints(collapseWhiteSpace(text), joinStatusTextMaxCharacters);
}

/** A chat field switch. */
export function withChatField(chat: JsonObject, view: ChatOverlaySettings, key: keyof ChatFieldVisibilitySettings, on: boolean): JsonObject {
  return { ...chat, visibleFields: { ...view.visibleFields, [key]: on } };
}

/** A welcome field switch; the avatar and user name switches also set their show flags. */
export function withJoinField(join: JsonObject, view: JoinOverlaySettings, key: JoinFieldKey, on: boolean): JsonObject {
  const next: JsonObject = { ...join, visibleFields: { ...view.visibleFields, [key]: on } };
  if (key === "avatar") next.showAvatar = on;
  if (key === "username") next.showUsername = on;
  return next;
}

function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/**
 * Puts onto `target` only what differs between `before` and `after`, member
 * by member (objects on both sides member by member again), so members that
 * someone else changed meanwhile stay as they are.
 */
export function applyEdits(target: unknown, before: unknown, after: unknown): unknown {
  if (!isPlainObject(after) || !isPlainObject(before) || !isPlainObject(target)) {
    return sameJson(before, after) ? target : structuredClone(after);
  }
  const result: JsonObject = { ...target };
  for (const [key, value] of Object.entries(after)) {
    if (sameJson(before[key], value)) continue;
    result[key] = key in target ? applyEdits(target[key], before[key], value) : structuredClone(value);
  }
  return result;
}

/**
 * The document to store: the freshly read one with the page's edits of the
 * two overlays put on. The chat list overlay's edits go to the entry with
 * its id (the first entry when none has it any more).
 */
export function documentWithEdits(
  fresh: unknown,
  loaded: { chat: JsonObject; join: JsonObject },
  edited: { chat: JsonObject; join: JsonObject },
): JsonObject {
  const doc: JsonObject = isPlainObject(fresh) ? { ...fresh } : {};
  const overlays = Array.isArray(doc.overlays) ? [...doc.overlays] : [];
  let at = overlays.findIndex((o) => isPlainObject(o) && o.id === loaded.chat.id);
  if (at < 0) at = 0;
  overlays[at] = applyEdits(isPlainObject(overlays[at]) ? overlays[at] : loaded.chat, loaded.chat, edited.chat);
  doc.overlays = overlays;
  doc.joinOverlay = applyEdits(isPlainObject(doc.joinOverlay) ? doc.joinOverlay : loaded.join, loaded.join, edited.join);
  return doc;
}
