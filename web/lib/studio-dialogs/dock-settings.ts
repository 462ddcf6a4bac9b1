// The chat dock's settings as its dialog edits them: the two switches of the
// dock block, stored onto the document as it is stored now.
import { defaultState, type AppStateDocument } from "../state/document";
import { mergeOverDefault } from "../state/migrate";
import { saveSectionEdits } from "./section-save";

export type DockChatOverlay = AppStateDocument["dockChatOverlay"];
export type DockTrigger = keyof DockChatOverlay["eventTriggers"];

export const dockTriggers: readonly DockTrigger[] = ["message", "like", "gift", "follow", "share"];

export const dockSaveFailed = {
  id: "Pengaturan Dock belum tersimpan. Coba simpan ulang.",
  en: "Dock settings were not saved. Please try again.",
} as const;

/** The dock block over its defaults. */
export function dockBlockOf(value: unknown): DockChatOverlay {
  return mergeOverDefault(defaultState.dockChatOverlay, value) as DockChatOverlay;
}

/** A trigger switch is on unless stored false. */
export function dockTriggerOn(block: DockChatOverlay, trigger: DockTrigger): boolean {
  return block.eventTriggers[trigger] !== false;
}

/** Stores the edited switches; gives the stored dock block. */
export async function saveDockSettings(sessionId: string, taken: DockChatOverlay, edited: DockChatOverlay): Promise<DockChatOverlay> {
  const stored = await saveSectionEdits(
    sessionId,
    "dockChatOverlay",
    taken,
    edited,
    "Failed to save dock settings",
    "Failed to load dock settings",
  );
  return dockBlockOf(stored.dockChatOverlay);
}
