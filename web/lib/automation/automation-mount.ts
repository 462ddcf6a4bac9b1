// Starts a runner in a desktop window: the rule limit read from its
// preference at once and every 30 s, and the two native events subscribed.
// Gives the function that ends it.
import { appRulePreferenceKeys, appRulesPreferencesNamespace } from "../catalog/rule-limits";
import { getDesktopPreference } from "../preferences";
import { toNumber } from "../state/values";
import { feedEventName, joinEventName } from "./automation-events";
import type { AutomationRunner } from "./automation-runner";

export const ruleLimitRefreshMs = 30_000;

type Unlisten = () => void;
export interface MountDeps {
  listen: (event: string, handler: (payload: unknown) => void) => Promise<Unlisten>;
  readRuleLimit: () => Promise<unknown>;
  log: Pick<Console, "error" | "warn">;
}

export const defaultMountDeps: MountDeps = {
  listen: async (event, handler) => (await import("../native-bridge")).listen(event, handler),
  readRuleLimit: () => getDesktopPreference(appRulesPreferencesNamespace, appRulePreferenceKeys.obsTriggerMaxRules),
  log: console,
};

/** A stored limit as a number of rules; undefined keeps the current limit. */
export function ruleLimitOf(value: unknown): number | undefined {
  if (value === null || value === undefined) return undefined;
  const n = toNumber(value);
  return Number.isFinite(n) ? Math.max(0, Math.round(n)) : undefined;
}

export function mountAutomationRunner(runner: AutomationRunner, deps: MountDeps = defaultMountDeps): () => void {
  let cancelled = false;
  const unlisteners: Unlisten[] = [];

  const refreshLimit = () =>
    deps.readRuleLimit().then(
      (value) => {
        const limit = ruleLimitOf(value);
        if (!cancelled && limit !== undefined) runner.setRuleLimit(limit);
      },
      () => undefined,
    );
  void refreshLimit();
  const limitTimer = setInterval(() => void refreshLimit(), ruleLimitRefreshMs);

  const drop = (unlisten: Unlisten, late: boolean) => {
    try {
      unlisten();
    } catch (error) {
      deps.log.warn(
        late
          ? "[automation] async unlisten() failed (listener likely already cleaned up)"
          : "[automation] unlisten() failed (listener likely already cleaned up)",
        error,
      );
    }
  };

  void (async () => {
    try {
      for (const name of [feedEventName, joinEventName]) {
        const unlisten = await deps.listen(name, (payload) => {
          if (!cancelled) runner.handle(name, payload);
        });
        if (cancelled) {
          drop(unlisten, true);
          return;
        }
        unlisteners.push(unlisten);
      }
    } catch (error) {
      deps.log.error("[automation] failed to attach native event listeners", error);
    }
  })();

  return () => {
    cancelled = true;
    runner.stop();
    clearInterval(limitTimer);
    for (const unlisten of unlisteners.splice(0)) drop(unlisten, false);
  };
}
