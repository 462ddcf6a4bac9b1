// Carries out the automation rules: every live event is matched against the
// rules synchronously and each matching rule's actions run one after another
// (OBS requests over one shared connection, TikTok hotkeys, YouTube song
// requests, delays). One run per rule at a time: while a rule runs, further
// events that match it are dropped.
import { desktopApi } from "../desktop-api";
import { connectObs, runObsAction, wait, type ObsProtocolClient, type ObsSettings } from "../obs/obs-client";
import { dashboardApiPath } from "../origins";
import type { AutomationAction, AutomationConfig, AutomationRule, ObsConnectionSettings } from "./automation-config";
import { candidateRules, toAutomationEvent, type AutomationEvent } from "./automation-events";

export interface AutomationDeps {
  connect: (settings: ObsSettings) => Promise<ObsProtocolClient>;
  runObs: (client: ObsProtocolClient, action: AutomationAction) => Promise<void>;
  wait: (ms: number) => Promise<void>;
  pressHotkey: (hotkey: string) => Promise<unknown>;
  postYouTubeComment: (body: { comment: string; commandPrefix: string; requestedBy: string }) => Promise<unknown>;
  log: Pick<Console, "error" | "warn">;
}

/** What belongs to the page rather than to one runner: the OBS connection and the toggle timers. */
export interface AutomationPageState {
  obs?: { key: string; client: ObsProtocolClient };
  connecting?: { key: string; attempt: Promise<ObsProtocolClient> };
  toggles: Map<string, ReturnType<typeof setTimeout>>;
}

export const defaultAutomationDeps: AutomationDeps = {
  connect: connectObs,
  runObs: runObsAction,
  wait,
  pressHotkey: (hotkey) => desktopApi.simulateTikTokHotkey(hotkey),
  postYouTubeComment: (body) =>
    fetch(dashboardApiPath("/api/youtube/test-comment"), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
    }),
  log: console,
};

const pageState: AutomationPageState = { toggles: new Map() };

export const obsConnectionKey = (c: ObsConnectionSettings) => `${c.host}:${c.port}:${c.password}`;

/** The page's OBS connection for these settings: reused while the settings stay, replaced when they change. */
export async function sharedObsConnection(settings: ObsConnectionSettings, deps: AutomationDeps, page: AutomationPageState): Promise<ObsProtocolClient> {
  const key = obsConnectionKey(settings);
  if (page.obs?.key === key) return page.obs.client;
  if (page.connecting?.key === key) return page.connecting.attempt;
  if (page.obs) {
    const old = page.obs.client;
    page.obs = undefined;
    await old.disconnect().catch(() => undefined);
  }
  const attempt = deps.connect(settings);
  page.connecting = { key, attempt };
  try {
    const client = await attempt;
    // Another attempt may have finished meanwhile: the one that finishes last stays.
    const other = page.obs as AutomationPageState["obs"];
    if (other) void other.client.disconnect().catch(() => undefined);
    page.obs = { key, client };
    client.onClosed?.(() => {
      if (page.obs?.client === client) page.obs = undefined;
    });
    return client;
  } finally {
    if (page.connecting?.attempt === attempt) page.connecting = undefined;
  }
}

async function hotkeyAction(action: Extract<AutomationAction, { type: "tiktok.hotkey" }>, deps: AutomationDeps, page: AutomationPageState) {
  const hotkey = action.hotkey.trim();
  if (!hotkey) return;
  if (action.mode !== "toggle") {
    await deps.pressHotkey(hotkey);
    return;
  }
  const duration = Math.max(100, Math.round(action.durationMs || 3000));
  const key = hotkey.toLowerCase();
  const pending = page.toggles.get(key);
  if (pending !== undefined) clearTimeout(pending);
  else await deps.pressHotkey(hotkey);
  page.toggles.set(
    key,
    setTimeout(() => {
      page.toggles.delete(key);
      deps.pressHotkey(hotkey).catch((error) => deps.log.error("[automation] tiktok.hotkey toggle-off failed", error));
    }, duration),
  );
}

async function youtubeAction(action: Extract<AutomationAction, { type: "youtube.queue" }>, event: AutomationEvent, deps: AutomationDeps) {
  if (event.type !== "comment" || event.message.trim() === "") return;
  try {
    await deps.postYouTubeComment({ comment: event.message, commandPrefix: action.commandPrefix, requestedBy: event.username || "Live chat" });
  } catch (error) {
    deps.log.error("[automation] youtube.queue action failed", error);
  }
}

async function runAction(action: AutomationAction, rule: AutomationRule, section: AutomationConfig, event: AutomationEvent, deps: AutomationDeps, page: AutomationPageState) {
  switch (action.type) {
    case "delay":
      return deps.wait(action.ms);
    case "overlay.emit":
      deps.log.warn(
        `[automation] overlay.emit action ("${action.eventName}" -> ${action.overlayId}) is not supported yet - no overlay currently listens for it. Skipping.`,
      );
      return;
    case "tiktok.hotkey":
      return hotkeyAction(action, deps, page);
    case "youtube.queue":
      return youtubeAction(action, event, deps);
    default:
      return deps.runObs(await sharedObsConnection(section.obsConnection, deps, page), action);
  }
}

async function runRule(rule: AutomationRule, section: AutomationConfig, event: AutomationEvent, deps: AutomationDeps, page: AutomationPageState) {
  for (const action of rule.actions) {
    try {
      await runAction(action, rule, section, event, deps, page);
    } catch (error) {
      deps.log.error(`[automation] rule "${rule.name}" action "${action.type}" failed`, error);
    }
  }
}

export interface AutomationRunner {
  /** Takes one native event (its name and payload). */
  handle(source: string, payload: unknown): void;
  update(next: { automation: AutomationConfig; sessionId: string }): void;
  setRuleLimit(limit: number): void;
  stop(): void;
  /** Run keys in progress (for checks). */
  running(): ReadonlySet<string>;
}

export function createAutomationRunner(
  initial: { automation: AutomationConfig; sessionId: string },
  deps: AutomationDeps = defaultAutomationDeps,
  page: AutomationPageState = pageState,
): AutomationRunner {
  let section = initial.automation;
  let sessionId = initial.sessionId;
  let ruleLimit = 100;
  let stopped = false;
  const running = new Set<string>();

  return {
    handle(source, payload) {
      if (stopped) return;
      const event = toAutomationEvent(source, payload);
      if (!event) return;
      const current = section;
      for (const { rule, runKey } of candidateRules(current, ruleLimit, sessionId, event)) {
        if (running.has(runKey)) continue;
        running.add(runKey);
        runRule(rule, current, event, deps, page)
          .catch((error) => deps.log.error(`[automation] rule "${rule.name}" failed`, error))
          .finally(() => running.delete(runKey));
      }
    },
    update(next) {
      section = next.automation;
      sessionId = next.sessionId;
    },
    setRuleLimit(limit) {
      ruleLimit = limit;
    },
    stop() {
      stopped = true;
    },
    running: () => running,
  };
}
