// What the automation editor does besides its form: its private store of the
// automation section, the save of that section into the session's document,
// the OBS connect that fills the pickers, and the test run of one rule. The
// OBS requests are relative: in a desktop window the fetch bridge answers them
// with the pages' OBS client.
import { createStore } from "zustand/vanilla";
import { obsTriggerMaxRules } from "../catalog/rule-limits";
import type { ObsInventory } from "../obs/obs-client";
import { readStateDocument, writeStateDocument } from "../studio-dialogs/section-save";
import { isPlainObject } from "../state/values";
import {
  defaultAutomationConfig,
  sanitizeAutomationConfig,
  type AutomationConfig,
  type AutomationRule,
  type ObsConnectionSettings,
} from "./automation-config";

export interface AutomationEditorState {
  automation: AutomationConfig;
  setAutomation(value: unknown): void;
  setMasterEnabled(enabled: boolean): void;
  setObsConnection(change: Partial<ObsConnectionSettings>): void;
}

export type AutomationEditorStore = ReturnType<typeof createAutomationEditorStore>;

export function createAutomationEditorStore(initial: unknown = defaultAutomationConfig) {
  return createStore<AutomationEditorState>((set) => ({
    automation: sanitizeAutomationConfig(initial),
    setAutomation: (value) => set({ automation: sanitizeAutomationConfig(value) }),
    setMasterEnabled: (enabled) => set((s) => ({ automation: { ...s.automation, masterEnabled: enabled } })),
    setObsConnection: (change) =>
      set((s) => ({ automation: { ...s.automation, obsConnection: { ...s.automation.obsConnection, ...change } } })),
  }));
}

/** The section as the editor saves it: sanitised and cut to the rule limit. */
export function limitedAutomation(value: unknown, limit: number = obsTriggerMaxRules): AutomationConfig {
  const config = sanitizeAutomationConfig(value);
  return { ...config, rules: config.rules.slice(0, limit) };
}

/** Writes the section into the session's document and gives the stored section. */
export async function saveAutomationSection(sessionId: string, automation: unknown): Promise<AutomationConfig> {
  const section = limitedAutomation(automation);
  const fresh = await readStateDocument(sessionId, "Failed to load automation state");
  const saved = await writeStateDocument(sessionId, { ...fresh, automation: section }, "Failed to save automation state");
  return sanitizeAutomationConfig(saved.automation);
}

type Answer = { ok?: boolean; error?: string; inventory?: ObsInventory };

async function post(path: string, body?: unknown): Promise<Answer> {
  const response = await fetch(path, {
    method: "POST",
    cache: "no-store",
    headers: body === undefined ? undefined : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  try {
    const answer = (await response.json()) as unknown;
    return isPlainObject(answer) ? (answer as Answer) : {};
  } catch {
    return {};
  }
}

export const emptyObsInventory: ObsInventory = { scenes: [], sceneItems: {}, inputs: [] };

export interface ObsConnectResult {
  connected: boolean;
  inventory: ObsInventory;
  toast: string;
}

/** Tests the connection, then reads the inventory; connected only with both. */
export async function connectObsForEditor(obsConnection: ObsConnectionSettings): Promise<ObsConnectResult> {
  const failed = (toast: string): ObsConnectResult => ({ connected: false, inventory: emptyObsInventory, toast });
  try {
    const test = await post("/api/automation/test-obs", { obsConnection });
    if (!test.ok) return failed(test.error || "OBS disconnected");
    const read = await post("/api/automation/obs-inventory", { obsConnection });
    if (!read.ok || !isPlainObject(read.inventory)) return failed(read.error || "Gagal membaca inventory OBS");
    const inventory = read.inventory;
    return {
      connected: true,
      inventory: {
        scenes: Array.isArray(inventory.scenes) ? inventory.scenes : [],
        sceneItems: isPlainObject(inventory.sceneItems) ? inventory.sceneItems : {},
        inputs: Array.isArray(inventory.inputs) ? inventory.inputs : [],
      },
      toast: "OBS connected, inventory loaded",
    };
  } catch (error) {
    return failed(error instanceof Error && error.message ? error.message : "OBS disconnected");
  }
}

/** Runs one rule once through the bridge; gives the toast text. */
export async function testRunRule(automation: AutomationConfig, rule: AutomationRule): Promise<string> {
  try {
    const answer = await post("/api/automation/test-run", { automation, rule });
    return answer.ok ? "Test run selesai" : answer.error || "Test run gagal";
  } catch (error) {
    return error instanceof Error && error.message ? error.message : "Test run gagal";
  }
}

/** Tells the program to take the saved automation; its answer is not read. */
export async function applyAutomation(): Promise<void> {
  try {
    await post("/api/automation/apply");
  } catch {
    // Nothing depends on the answer.
  }
}
