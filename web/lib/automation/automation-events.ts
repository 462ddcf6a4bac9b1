// Live events as the automation sees them, and which rules they fire: the
// two native window events become automation events; a rule fires when it is
// enabled, within the rule limit (disabled rules count toward it) and its
// trigger matches.
import { isPlainObject } from "../state/values";
import type { AutomationConfig, AutomationRule, AutomationTrigger } from "./automation-config";

export type AutomationEvent =
  | { type: "comment"; message: string; username: string }
  | { type: "like"; likeCount: number | undefined; username: string }
  | { type: "gift"; giftName: string; count: number; username: string }
  | { type: "follow" | "share" | "join"; username: string };

export const feedEventName = "velmo:tiktok-message";
export const joinEventName = "velmo:tiktok-join";

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** The automation event of a native event payload; undefined for entries the automation ignores. */
export function toAutomationEvent(source: string, payload: unknown): AutomationEvent | undefined {
  if (!isPlainObject(payload)) return undefined;
  const username = text(payload.username);
  if (source === joinEventName) return { type: "join", username };
  if (source !== feedEventName) return undefined;
  // Featured copies of a chat the streamer highlighted.
  if (payload.manualHighlight === true || payload.testTarget === "chat-highlight") return undefined;
  const actions = isPlainObject(payload.actions) ? payload.actions : {};
  switch (payload.eventType) {
    case "message":
      return { type: "comment", message: text(payload.message), username };
    case "like":
      return { type: "like", likeCount: typeof actions.likeCount === "number" ? actions.likeCount : undefined, username };
    case "gift": {
      const count = typeof actions.giftCount === "number" && Number.isFinite(actions.giftCount) ? actions.giftCount : 0;
      return { type: "gift", giftName: text(actions.giftName), count: Math.max(1, count || 1), username };
    }
    case "follow":
    case "share":
      return { type: payload.eventType, username };
    default:
      return undefined;
  }
}

const norm = (value: string | undefined) => (value ?? "").trim().toLowerCase();

export function triggerMatches(trigger: AutomationTrigger, event: AutomationEvent): boolean {
  switch (trigger.type) {
    case "gift":
      return event.type === "gift" && norm(event.giftName) === norm(trigger.giftName) && event.count >= trigger.minCount;
    case "like":
      return event.type === "like" && event.likeCount !== undefined && event.likeCount >= trigger.minLikeCount;
    case "comment": {
      if (event.type !== "comment") return false;
      const keyword = norm(trigger.keyword);
      const message = norm(event.message);
      if (keyword === "") return true;
      return trigger.matchMode === "exact" ? message === keyword : message.includes(keyword);
    }
    default:
      return event.type === trigger.type;
  }
}

export interface Candidate {
  rule: AutomationRule;
  /** Session id, ":" and rule id; a rule whose id repeats an earlier one's gets its position added. */
  runKey: string;
}

/** The rules an event fires, in list order, with their run keys. */
export function candidateRules(section: AutomationConfig, ruleLimit: number, sessionId: string, event: AutomationEvent): Candidate[] {
  if (!section.masterEnabled) return [];
  const seen = new Set<string>();
  const out: Candidate[] = [];
  section.rules.slice(0, Math.max(0, ruleLimit)).forEach((rule, position) => {
    const key = seen.has(rule.id) ? `${rule.id}#${position}` : rule.id;
    seen.add(rule.id);
    if (rule.enabled && triggerMatches(rule.trigger, event)) out.push({ rule, runKey: `${sessionId}:${key}` });
  });
  return out;
}
