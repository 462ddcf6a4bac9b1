// The bridge's automation routes on the pages' OBS client.
import type { AutomationAction } from "../automation/automation-config";
import { connectObs, getObsInventory, normalizeObsError, runObsAction, testObsConnection, wait, type ObsSettings } from "../obs/obs-client";
import { isPlainObject } from "../state/values";
import type { BridgeObs } from "./bridge-routes";

const settingsOf = (value: unknown): ObsSettings => (isPlainObject(value) ? (value as ObsSettings) : {});

export const bridgeObs: BridgeObs = {
  test: (connection) => testObsConnection(settingsOf(connection)),
  inventory: (connection) => getObsInventory(settingsOf(connection)),
  async runRule(rule, connection) {
    const actions = (isPlainObject(rule) && Array.isArray(rule.actions) ? rule.actions : []) as AutomationAction[];
    const client = await connectObs(settingsOf(connection));
    try {
      for (const action of actions) {
        if (action.type === "delay") {
          const raw = action as unknown as { ms?: number; durationMs?: number };
          await wait(Number(raw.ms ?? raw.durationMs ?? 0) || 0);
        } else if (action.type.startsWith("obs.")) {
          await runObsAction(client, action);
        }
      }
    } finally {
      await client.disconnect().catch(() => undefined);
    }
  },
  userText: normalizeObsError,
};
