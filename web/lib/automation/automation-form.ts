// The automation editor's form: a flat working copy of one rule and its first
// action, how a stored rule loads into it, how it becomes a rule again, and
// the one-line summaries of the rule list. The editor stores exactly one
// action per rule.
import type { AutomationAction, AutomationActionType, AutomationConfig, AutomationRule, AutomationTrigger } from "./automation-config";

export type TriggerType = AutomationTrigger["type"];
/** A number field of the form; "" while the user has emptied it. */
export type FormNumber = number | "";

export interface AutomationForm {
  ruleId: string;
  name: string;
  enabled: boolean;
  triggerType: TriggerType;
  giftName: string;
  minCount: FormNumber;
  minLikeCount: FormNumber;
  keyword: string;
  matchMode: "contains" | "exact";
  actionType: AutomationActionType;
  sceneName: string;
  sourceName: string;
  sourceDurationMode: "always" | "manual";
  sourceDurationMs: FormNumber;
  inputName: string;
  volumePercent: FormNumber;
  hotkey: string;
  hotkeyMode: "press" | "toggle";
  hotkeyDurationMs: FormNumber;
  commandPrefix: string;
  delayMs: FormNumber;
  overlayId: string;
  eventName: string;
  payloadJson: string;
}

export const emptyAutomationForm: AutomationForm = {
  ruleId: "",
  name: "New Automation",
  enabled: false,
  triggerType: "gift",
  giftName: "",
  minCount: 1,
  minLikeCount: 1,
  keyword: "",
  matchMode: "contains",
  actionType: "obs.switchScene",
  sceneName: "",
  sourceName: "",
  sourceDurationMode: "always",
  sourceDurationMs: 3000,
  inputName: "",
  volumePercent: 70,
  hotkey: "",
  hotkeyMode: "press",
  hotkeyDurationMs: 3000,
  commandPrefix: "play",
  delayMs: 1000,
  overlayId: "",
  eventName: "",
  payloadJson: "{}",
};

export const triggerTypeOptions: readonly { value: TriggerType; label: string }[] = [
  { value: "gift", label: "Gift (Hadiah)" },
  { value: "like", label: "Like" },
  { value: "follow", label: "Follow" },
  { value: "share", label: "Share" },
  { value: "comment", label: "Comment" },
  { value: "join", label: "Join" },
];

export const actionTypeLabels: Record<AutomationActionType, string> = {
  "obs.switchScene": "Ganti Scene",
  "obs.showSource": "Show Source",
  "obs.hideSource": "Hide Source",
  "obs.toggleSource": "Toggle Source",
  "obs.restartMedia": "Restart Media",
  "obs.setInputVolume": "Set Volume",
  "obs.muteInput": "Mute Input",
  "obs.unmuteInput": "Unmute Input",
  "tiktok.hotkey": "TikTok Hotkey",
  "youtube.queue": "YouTube Request",
  delay: "Delay",
  "overlay.emit": "Overlay Emit",
};

/** The action types the form offers; the YouTube request only while the form already holds one. */
export function actionTypeChoices(current: AutomationActionType): AutomationActionType[] {
  return (Object.keys(actionTypeLabels) as AutomationActionType[]).filter((t) => t !== "youtube.queue" || current === "youtube.queue");
}

const sourceActions = new Set<AutomationActionType>(["obs.showSource", "obs.hideSource", "obs.toggleSource"]);
const inputActions = new Set<AutomationActionType>(["obs.restartMedia", "obs.setInputVolume", "obs.muteInput", "obs.unmuteInput"]);

export const usesScene = (t: AutomationActionType) => t === "obs.switchScene" || sourceActions.has(t);
export const usesSource = (t: AutomationActionType) => sourceActions.has(t);
export const usesInput = (t: AutomationActionType) => inputActions.has(t);

/** "automation-rule-1700000000000-k3x9q2": the kind word, the time and six random base-36 characters. */
export function newAutomationId(kind: "automation-rule" | "automation-action", now: number = Date.now(), random: () => number = Math.random): string {
  let tail = "";
  while (tail.length < 6) tail += Math.floor(random() * 36).toString(36);
  return `${kind}-${now}-${tail}`;
}

/** A new action of a type with its starting fields. */
export function newAutomationAction(type: AutomationActionType, id: string = newAutomationId("automation-action")): AutomationAction {
  switch (type) {
    case "obs.switchScene":
      return { id, type, sceneName: "" };
    case "obs.showSource":
    case "obs.hideSource":
    case "obs.toggleSource":
      return { id, type, sceneName: "", sourceName: "", durationMode: "always", durationMs: 3000 };
    case "obs.restartMedia":
    case "obs.muteInput":
    case "obs.unmuteInput":
      return { id, type, inputName: "" };
    case "obs.setInputVolume":
      return { id, type, inputName: "", volumePercent: 70 };
    case "tiktok.hotkey":
      return { id, type, hotkey: "", mode: "press", durationMs: 3000 };
    case "youtube.queue":
      return { id, type, commandPrefix: "play" };
    case "overlay.emit":
      return { id, type, overlayId: "", eventName: "", payloadJson: "{}" };
    default:
      return { id, type: "delay", ms: 1000 };
  }
}

/** The form holding a stored rule: its own members and every field its first action has. */
export function formFromRule(rule: AutomationRule): AutomationForm {
  const form: AutomationForm = { ...emptyAutomationForm, ruleId: rule.id, name: rule.name, enabled: rule.enabled, triggerType: rule.trigger.type };
  const trigger = rule.trigger;
  if (trigger.type === "gift") Object.assign(form, { giftName: trigger.giftName, minCount: trigger.minCount });
  if (trigger.type === "like") form.minLikeCount = trigger.minLikeCount;
  if (trigger.type === "comment") Object.assign(form, { keyword: trigger.keyword, matchMode: trigger.matchMode });
  const action = rule.actions[0];
  if (!action) return form;
  form.actionType = action.type;
  switch (action.type) {
    case "obs.switchScene":
      form.sceneName = action.sceneName;
      break;
    case "obs.showSource":
    case "obs.hideSource":
    case "obs.toggleSource":
      Object.assign(form, {
        sceneName: action.sceneName,
        sourceName: action.sourceName,
        sourceDurationMode: action.durationMode,
        sourceDurationMs: action.durationMs,
      });
      break;
    case "obs.restartMedia":
    case "obs.muteInput":
    case "obs.unmuteInput":
      form.inputName = action.inputName;
      break;
    case "obs.setInputVolume":
      Object.assign(form, { inputName: action.inputName, volumePercent: action.volumePercent });
      break;
    case "tiktok.hotkey":
      Object.assign(form, { hotkey: action.hotkey, hotkeyMode: action.mode, hotkeyDurationMs: action.durationMs });
      break;
    case "youtube.queue":
      form.commandPrefix = action.commandPrefix;
      break;
    case "delay":
      form.delayMs = action.ms;
      break;
    case "overlay.emit":
      Object.assign(form, { overlayId: action.overlayId, eventName: action.eventName, payloadJson: action.payloadJson });
      break;
  }
  return form;
}

/** A whole number from a form field, the fallback when it is empty or no number. */
function wholeNumber(value: FormNumber, fallback: number): number {
  const n = value === "" ? Number.NaN : Number(value);
  return Number.isFinite(n) ? Math.round(n) : fallback;
}

const durationOf = (value: FormNumber) => Math.max(100, wholeNumber(value, 3000));

/** The form's one action, with a new id. */
export function actionFromForm(form: AutomationForm, id: string = newAutomationId("automation-action")): AutomationAction {
  const type = form.actionType;
  switch (type) {
    case "obs.switchScene":
      return { id, type, sceneName: form.sceneName.trim() };
    case "obs.showSource":
    case "obs.hideSource":
    case "obs.toggleSource":
      return {
        id,
        type,
        sceneName: form.sceneName.trim(),
        sourceName: form.sourceName.trim(),
        durationMode: form.sourceDurationMode,
        durationMs: durationOf(form.sourceDurationMs),
      };
    case "obs.restartMedia":
    case "obs.muteInput":
    case "obs.unmuteInput":
      return { id, type, inputName: form.inputName.trim() };
    case "obs.setInputVolume":
      return { id, type, inputName: form.inputName.trim(), volumePercent: Math.min(100, Math.max(0, wholeNumber(form.volumePercent, 70))) };
    case "tiktok.hotkey":
      return { id, type, hotkey: form.hotkey.trim(), mode: form.hotkeyMode, durationMs: durationOf(form.hotkeyDurationMs) };
    case "youtube.queue":
      return { id, type, commandPrefix: form.commandPrefix.trim() || "play" };
    case "overlay.emit":
      return { id, type, overlayId: form.overlayId.trim(), eventName: form.eventName.trim(), payloadJson: form.payloadJson || "{}" };
    default:
      return { id, type: "delay", ms: Math.max(0, wholeNumber(form.delayMs, 1000)) };
  }
}

export function triggerFromForm(form: AutomationForm): AutomationTrigger {
  switch (form.triggerType) {
    case "gift":
      return { type: "gift", giftName: form.giftName.trim(), minCount: Math.max(1, wholeNumber(form.minCount, 1)) };
    case "like":
      return { type: "like", minLikeCount: Math.max(1, wholeNumber(form.minLikeCount, 1)) };
    case "comment":
      return { type: "comment", keyword: form.keyword.trim(), matchMode: form.matchMode };
    default:
      return { type: form.triggerType };
  }
}

export function triggerLine(trigger: AutomationTrigger): string {
  switch (trigger.type) {
    case "gift":
      return `Jika GIFT (${trigger.giftName || "-"} x${trigger.minCount})`;
    case "like":
      return `Jika LIKE (min ${trigger.minLikeCount})`;
    case "comment":
      return `Jika COMMENT (${trigger.matchMode}: ${trigger.keyword || "-"})`;
    default:
      return `Jika ${trigger.type.toUpperCase()}`;
  }
}

const seconds = (ms: number) => `${Math.round(ms / 1000)}s`;

export function actionLine(action: AutomationAction | undefined): string {
  if (!action) return "Belum ada aksi";
  const label = actionTypeLabels[action.type];
  switch (action.type) {
    case "obs.switchScene":
      return `Maka Ganti Scene ke ${action.sceneName || "-"}`;
    case "obs.showSource":
    case "obs.hideSource":
    case "obs.toggleSource":
      return `${label} ${action.sourceName || "-"}${action.durationMode === "manual" ? ` (${seconds(action.durationMs)})` : ""}`;
    case "obs.restartMedia":
    case "obs.setInputVolume":
    case "obs.muteInput":
    case "obs.unmuteInput":
      return `${label} ${action.inputName || "-"}`;
    case "tiktok.hotkey":
      return `TikTok Hotkey ${action.hotkey || "-"}${action.mode === "toggle" ? ` (${seconds(action.durationMs)})` : ""}`;
    case "youtube.queue":
      return `YouTube Request "${action.commandPrefix}"`;
    case "delay":
      return `Delay ${action.ms}ms`;
    case "overlay.emit":
      return `Emit ${action.eventName || "-"}`;
  }
}

export function ruleSummary(rule: AutomationRule): string {
  return `${triggerLine(rule.trigger)} -> ${actionLine(rule.actions[0])}`;
}

/**
 * The form as a rule: the stored rule of the form's id keeps its id and
 * creation time; its actions become exactly the form's one action (new id).
 */
export function ruleFromForm(form: AutomationForm, stored: AutomationRule | undefined, now: number = Date.now()): AutomationRule {
  const trigger = triggerFromForm(form);
  return {
    id: stored?.id ?? `automation-rule-${now}`,
    name: form.name.trim() || triggerLine(trigger),
    enabled: form.enabled,
    trigger,
    actions: [actionFromForm(form)],
    createdAt: stored?.createdAt ?? now,
    updatedAt: now,
  };
}

/**
 * Adds the form's rule to the section or updates it in place. A new rule goes
 * first; when the list already holds `limit` rules nothing is added (null).
 */
export function upsertFormRule(
  config: AutomationConfig,
  form: AutomationForm,
  limit: number,
  now: number = Date.now(),
): { config: AutomationConfig; rule: AutomationRule; updated: boolean } | null {
  const index = form.ruleId ? config.rules.findIndex((r) => r.id === form.ruleId) : -1;
  const stored = index >= 0 ? config.rules[index] : undefined;
  if (!stored && config.rules.length >= limit) return null;
  const rule = ruleFromForm(form, stored, now);
  const rules = [...config.rules];
  if (stored) rules[index] = rule;
  else rules.unshift(rule);
  return { config: { ...config, rules }, rule, updated: Boolean(stored) };
}

const modifierKeys = new Set(["Control", "Shift", "Alt", "Meta"]);

export type HotkeyKeyEvent = Pick<KeyboardEvent, "key" | "ctrlKey" | "shiftKey" | "altKey" | "metaKey">;

/**
 * The hotkey a key-down in the capture field gives: "" for Backspace or
 * Delete (clear), undefined when it changes nothing (a lone modifier),
 * else the modifiers in a fixed order and the key, joined with "+".
 */
export function hotkeyFromKeyDown(event: HotkeyKeyEvent): string | undefined {
  const { key } = event;
  if (key === "Backspace" || key === "Delete") return "";
  if (modifierKeys.has(key)) return undefined;
  const parts: string[] = [];
  if (event.ctrlKey) parts.push("Ctrl");
  if (event.shiftKey) parts.push("Shift");
  if (event.altKey) parts.push("Alt");
  if (event.metaKey) parts.push("Meta");
  if (key === " ") parts.push("Space");
  else if (key.startsWith("Arrow") && key.length > 5) parts.push(key.slice(5));
  else if (key.length === 1) parts.push(key.toUpperCase());
  else parts.push(key);
  return parts.join("+");
}
