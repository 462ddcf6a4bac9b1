// Small conversions shared by the document's sanitisers. Stored documents and
// editor input are untrusted JSON, so every helper accepts any value.

export type JsonObject = Record<string, unknown>;

/** True for a plain JSON object (not null, not a list). */
export function isPlainObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The object itself when it is a plain object, else an empty one. */
export function asObject(value: unknown): JsonObject {
  return isPlainObject(value) ? value : {};
}

/**
 * Converts a value to a number the way the editors' fields do: numbers stay,
 * a numeric text counts (blank text is 0), null and false are 0, true is 1.
 * Anything else (a missing value, a list, an object) is NaN.
 */
export function toNumber(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string") return Number(value);
  if (typeof value === "boolean") return value ? 1 : 0;
  if (value === null) return 0;
  return Number.NaN;
}

/** The value clamped into [min, max], optionally rounded; the fallback when it is no finite number. */
export function clampNumber(
  value: unknown,
  min: number,
  max: number,
  fallback: number,
  round = false,
): number {
  const n = toNumber(value);
  if (!Number.isFinite(n)) return fallback;
  const clamped = Math.min(max, Math.max(min, n));
  return round ? Math.round(clamped) : clamped;
}

/** Every run of white space replaced by one blank. */
export function collapseWhiteSpace(text: string): string {
  return text.replace(/\s+/gu, " ");
}

/** The first `max` code points of a text, so that no surrogate pair is split. */
export function cutCodePoints(text: string, max: number): string {
  let count = 0;
  let end = 0;
  for (const ch of text) {
    if (count === max) break;
    count += 1;
    end += ch.length;
  }
  return text.slice(0, end);
}

/** Number of code points in a text (an emoji counts once). */
export function countCodePoints(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

/** The value when it is a text, else the empty text. */
export function asText(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A value written as text: texts stay, finite numbers and booleans are written out, anything else is empty. */
export function toText(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  if (typeof value === "boolean") return String(value);
  return "";
}

/** Lower-cased, every run of characters other than a-z, 0-9, "_" and "-" replaced by "-". */
export function slugRuns(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9_-]+/g, "-");
}

/** `slugRuns` of the trimmed text, with leading and trailing "-" removed. */
export function safeId(text: string): string {
  return slugRuns(text.trim()).replace(/^-+|-+$/g, "");
}

/** Makes ids unique in list order: a repeated id gets "-2", "-3" … appended until it is free. */
export function uniqueIds<T extends { id: string }>(items: T[]): T[] {
  const used = new Set<string>();
  return items.map((item) => {
    let id = item.id;
    for (let n = 2; used.has(id); n += 1) id = `${item.id}-${n}`;
    used.add(id);
    return id === item.id ? item : { ...item, id };
  });
}

/** A colour "#rrggbb" (either case, blanks around allowed) trimmed, else nothing. */
export function hexColour(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return /^#[0-9a-fA-F]{6}$/.test(trimmed) ? trimmed : undefined;
}
