// The OBS automation section of the app state document: the master switch,
// the OBS WebSocket address and password, and the rules. `sanitizeAutomationConfig`
// turns any stored value into a valid section, member by member.
import { getControlTextDefault } from "../catalog/control-defaults";
import { isPlainObject, type JsonObject } from "../state/values";

export interface ObsConnectionSettings {
  host: string;
  port: number;
  password: string;
}

export type AutomationTrigger =
  | { type: "gift"; giftName: string; minCount: number }
  | { type: "like"; minLikeCount: number }
  | { type: "follow" }
  | { type: "share" }
  | { type: "comment"; keyword: string; matchMode: "contains" | "exact" }
  | { type: "join" };

type SourceActionType = "obs.showSource" | "obs.hideSource" | "obs.toggleSource";

export type AutomationAction =
  | { id: string; type: "obs.switchScene"; sceneName: string }
  | {
      id: string;
      type: SourceActionType;
      sceneName: string;
      sourceName: string;
      durationMode: "always" | "manual";
      durationMs: number;
    }
  | { id: string; type: "obs.restartMedia"; inputName: string }
  | { id: string; type: "obs.setInputVolume"; inputName: string; volumePercent: number }
  | { id: string; type: "obs.muteInput" | "obs.unmuteInput"; inputName: string }
  | { id: string; type: "tiktok.hotkey"; hotkey: string; mode: "press" | "toggle"; durationMs: number }
  | { id: string; type: "youtube.queue"; commandPrefix: string }
  | { id: string; type: "delay"; ms: number }
  | { id: string; type: "overlay.emit"; overlayId: string; eventName: string; payloadJson: string };

export type AutomationActionType = AutomationAction["type"];

export interface AutomationRule {
  id: string;
  name: string;
  enabled: boolean;
  trigger: AutomationTrigger;
  actions: AutomationAction[];
  createdAt: number;
  updatedAt: number;
}

export interface AutomationConfig {
  masterEnabled: boolean;
  obsConnection: ObsConnectionSettings;
  rules: AutomationRule[];
}

export const automationMaxRules = 100;
export const automationMaxActions = 50;
const nameMax = 180;

export const defaultObsConnection: ObsConnectionSettings = { host: "127.0.0.1", port: 4455, password: "" };

export const defaultAutomationConfig: AutomationConfig = {
  masterEnabled: false,
  obsConnection: { ...defaultObsConnection },
  rules: [],
};

export const automationActionTypes: readonly AutomationActionType[] = [
  "obs.switchScene",
  "obs.showSource",
  "obs.hideSource",
  "obs.toggleSource",
  "obs.restartMedia",
  "obs.setInputVolume",
  "obs.muteInput",
  "obs.unmuteInput",
  "tiktok.hotkey",
  "youtube.queue",
  "delay",
  "overlay.emit",
];

/** A number the way a stored member converts: numbers, numeric texts (blanks around allowed), booleans, null. */
function convert(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string") return Number(value);
  if (typeof value === "boolean") return value ? 1 : 0;
  if (value === null) return 0;
  return Number.NaN;
}

/** An integer inside [min, max], else the fallback (out-of-range values are not clamped). */
function integerIn(value: unknown, min: number, max: number, fallback: number): number {
  const n = convert(value);
  return Number.isInteger(n) && n >= min && n <= max ? n : fallback;
}

/** A text trimmed (unless `keepBlanks`) and at most `max` long, else the fallback (too long is not cut). */
function textIn(value: unknown, max: number, fallback: string, options: { min?: number; keepBlanks?: boolean } = {}): string {
  if (typeof value !== "string") return fallback;
  const text = options.keepBlanks ? value : value.trim();
  return text.length >= (options.min ?? 0) && text.length <= max ? text : fallback;
}

const nameText = (value: unknown) => textIn(value, nameMax, "");

function oneOf<T extends string>(value: unknown, list: readonly T[], fallback: T): T {
  return list.includes(value as T) ? (value as T) : fallback;
}

const fallbackTrigger = (): AutomationTrigger => ({ type: "gift", giftName: "", minCount: 1 });

function sanitizeTrigger(value: unknown): AutomationTrigger {
  if (!isPlainObject(value)) return fallbackTrigger();
  switch (value.type) {
    case "gift":
      return { type: "gift", giftName: nameText(value.giftName), minCount: integerIn(value.minCount, 1, 999999, 1) };
    case "like":
      return { type: "like", minLikeCount: integerIn(value.minLikeCount, 1, 999999999, 1) };
    case "follow":
    case "share":
    case "join":
      return { type: value.type };
    case "comment":
      return {
        type: "comment",
        keyword: nameText(value.keyword),
        matchMode: oneOf(value.matchMode, ["contains", "exact"] as const, "contains"),
      };
    default:
      return fallbackTrigger();
  }
}

function sanitizeAction(value: JsonObject): AutomationAction {
  const id = textIn(value.id, 120, "action", { min: 1 });
  const type = value.type as AutomationActionType;
  switch (type) {
    case "obs.switchScene":
      return { id, type, sceneName: nameText(value.sceneName) };
    case "obs.showSource":
    case "obs.hideSource":
    case "obs.toggleSource":
      return {
        id,
        type,
        sceneName: nameText(value.sceneName),
        sourceName: nameText(value.sourceName),
        durationMode: oneOf(value.durationMode, ["always", "manual"] as const, "always"),
        durationMs: integerIn(value.durationMs, 100, 300000, 3000),
      };
    case "obs.restartMedia":
    case "obs.muteInput":
    case "obs.unmuteInput":
      return { id, type, inputName: nameText(value.inputName) };
    case "obs.setInputVolume":
      return { id, type, inputName: nameText(value.inputName), volumePercent: integerIn(value.volumePercent, 0, 100, 70) };
    case "tiktok.hotkey":
      return {
        id,
        type,
        hotkey: nameText(value.hotkey),
        mode: oneOf(value.mode, ["press", "toggle"] as const, "press"),
        durationMs: integerIn(value.durationMs, 100, 300000, 3000),
      };
    case "youtube.queue":
      return { id, type, commandPrefix: textIn(value.commandPrefix, nameMax, "play", { min: 1 }) };
    case "delay":
      return { id, type, ms: integerIn(value.ms, 0, 300000, 1000) };
    default:
      return {
        id,
        type: "overlay.emit",
        overlayId: nameText(value.overlayId),
        eventName: nameText(value.eventName),
        payloadJson: textIn(value.payloadJson, 6000, "{}", { keepBlanks: true }),
      };
  }
}

function sanitizeActions(value: unknown): AutomationAction[] {
  if (!Array.isArray(value) || value.length > automationMaxActions) return [];
  const valid = value.every(
    (a) => isPlainObject(a) && automationActionTypes.includes(a.type as AutomationActionType),
  );
  return valid ? value.map((a) => sanitizeAction(a as JsonObject)) : [];
}

function timeOr(value: unknown, now: number): number {
  const n = integerIn(value, 0, Number.MAX_SAFE_INTEGER, 0);
  return n === 0 ? now : n;
}

/**
 * Gives a rule without a usable id one that no other rule of the list has, so
 * that every rule has a key of its own while the runner runs it.
 */
function freeRuleId(taken: Set<string>, position: number): string {
  let id = `rule-${position + 1}`;
  for (let n = 2; taken.has(id); n += 1) id = `rule-${position + 1}-${n}`;
  return id;
}

/** Always a complete, valid automation section; unknown members are dropped at every level. */
export function sanitizeAutomationConfig(value: unknown, now: number = Date.now()): AutomationConfig {
  if (!isPlainObject(value)) return structuredClone(defaultAutomationConfig);
  const connection = isPlainObject(value.obsConnection) ? value.obsConnection : {};
  const ruleList = value.rules;
  const rulesValid =
    Array.isArray(ruleList) && ruleList.length <= automationMaxRules && ruleList.every((r) => isPlainObject(r));
  const given = rulesValid ? (ruleList as JsonObject[]) : [];
  const ids = given.map((r) => textIn(r.id, 120, "", { min: 1 }));
  const taken = new Set(ids.filter(Boolean));
  const rules = given.map((rule, position): AutomationRule => {
    let id = ids[position];
    if (!id) {
      id = freeRuleId(taken, position);
      taken.add(id);
    }
    return {
      id,
      name: textIn(rule.name, nameMax, "") || "New Automation",
      enabled: Boolean(rule.enabled),
      trigger: sanitizeTrigger(rule.trigger),
      actions: sanitizeActions(rule.actions),
      createdAt: timeOr(rule.createdAt, now),
      updatedAt: timeOr(rule.updatedAt, now),
    };
  });
  return {
    masterEnabled: Boolean(value.masterEnabled),
    obsConnection: {
      host: textIn(connection.host, 120, defaultObsConnection.host, { min: 1 }),
      port: integerIn(connection.port, 1, 65535, defaultObsConnection.port),
      password: textIn(connection.password, 500, "", { keepBlanks: true }),
    },
    rules,
  };
}

export const youtubePlaylistRequestRuleId = "youtube-playlist-comment-request";

/**
 * Writes the YouTube dialog's request rule: comments that contain the command
 * prefix go to the YouTube request queue. An existing rule is replaced in
 * place, a new one is put first, and the master switch is turned on.
 */
export function applyYouTubePlaylistRequestRule(
  config: AutomationConfig,
  commandPrefix: string,
  now: number = Date.now(),
): AutomationConfig {
  const prefix = commandPrefix.trim() || getControlTextDefault("youtube-playlist.commandPrefix") || "play";
  const index = (() => {
    const byId = config.rules.findIndex((r) => r.id === youtubePlaylistRequestRuleId);
    return byId >= 0 ? byId : config.rules.findIndex((r) => r.actions.some((a) => a.type === "youtube.queue"));
  })();
  const existing = index >= 0 ? config.rules[index] : undefined;
  const oldAction = existing?.actions.find((a) => a.type === "youtube.queue");
  const rule: AutomationRule = {
    id: existing?.id ?? youtubePlaylistRequestRuleId,
    name: "YouTube Playlist Request",
    enabled: true,
    trigger: { type: "comment", keyword: prefix, matchMode: "contains" },
    actions: [{ id: oldAction?.id ?? "youtube-playlist-enqueue", type: "youtube.queue", commandPrefix: prefix }],
    createdAt: existing?.createdAt ?? now,
    updatedAt: now,
  };
  const rules = [...config.rules];
  if (existing) rules[index] = rule;
  else rules.unshift(rule);
  return { ...config, masterEnabled: true, rules };
}
