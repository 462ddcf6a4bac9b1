// Turns any stored value into a complete app state document. Every page
// migrates each document it loads and each it is about to save; members a
// page does not know are carried along, so a document written by a later
// version keeps them after an earlier page has saved it.
import {
  currentSchemaVersion,
  defaultChatOverlays,
  defaultState,
  type AppStateDocument,
  type ChatOverlaySettings,
} from "./document";
import { sanitizeLeaderboardLikeThemeId } from "./sanitize";
import { sanitizeGameInteractiveOverlay, sanitizeGiftStageOverlay } from "./sanitize-sections";
import { isPlainObject, type JsonObject } from "./values";

/**
 * Merges an input over a default: lists replace the default whole, objects
 * merge member by member (members only the input has stay), and any other
 * default gives way to an input that is neither null nor missing, whatever
 * its type.
 */
export function mergeOverDefault(defaultValue: unknown, input: unknown): unknown {
  if (Array.isArray(defaultValue)) return Array.isArray(input) ? structuredClone(input) : structuredClone(defaultValue);
  if (isPlainObject(defaultValue)) {
    const result: JsonObject = isPlainObject(input) ? structuredClone(input) : {};
    const given: JsonObject = isPlainObject(input) ? input : {};
    for (const [key, member] of Object.entries(defaultValue)) {
      result[key] = key in given ? mergeOverDefault(member, given[key]) : structuredClone(member);
    }
    return result;
  }
  return input === null || input === undefined ? defaultValue : structuredClone(input);
}

function migrateOverlays(input: unknown): ChatOverlaySettings[] {
  const kept = Array.isArray(input) ? input.filter(isPlainObject) : [];
  if (kept.length === 0) return defaultChatOverlays.map((o) => structuredClone(o));
  const seen = new Set<unknown>();
  const merged = kept.map((entry) => {
    const base = defaultChatOverlays.find((d) => d.id === entry.id) ?? defaultChatOverlays[0];
    const result = mergeOverDefault(base, entry) as ChatOverlaySettings;
    result.motionPreset = "standard";
    seen.add(result.id);
    return result;
  });
  for (const d of defaultChatOverlays) {
    if (!seen.has(d.id)) merged.push(structuredClone(d));
  }
  return merged;
}

/** Any JSON value in, a complete document of the current schema version out. */
export function migrateVelmoState(value: unknown): AppStateDocument {
  const input: JsonObject = isPlainObject(value) ? value : {};
  const doc = mergeOverDefault(defaultState, input) as AppStateDocument & JsonObject;
  delete doc.gifterStageOverlay;
  doc.schemaVersion = currentSchemaVersion;
  doc.overlays = migrateOverlays(input.overlays);
  doc.gameInteractiveOverlay = sanitizeGameInteractiveOverlay(doc.gameInteractiveOverlay);
  doc.giftStageOverlay = sanitizeGiftStageOverlay(doc.giftStageOverlay);
  doc.likeLeaderboardOverlay.themeId = sanitizeLeaderboardLikeThemeId(doc.likeLeaderboardOverlay.themeId);
  doc.activity = Array.isArray(input.activity)
    ? input.activity.filter((a): a is string => typeof a === "string")
    : [...defaultState.activity];
  return doc;
}
