// Small services the studio and its dialogs share: the state route, the
// clipboard, the chat list length, and working copies that follow their input.
import { useState } from "react";
import { stateRoutePath } from "../desktop-state/state-transport";

export { dashboardApiPath } from "../origins";

/** "/api/state?sid=" and the session id; relative, so a desktop window's fetch bridge answers it. */
export const stateApiPath = stateRoutePath;

/** Whole number 1 to 15; 15 for anything that is not a number. */
export function clampLiveChatItemList(value: unknown): number {
  const n = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : Number.NaN;
  if (!Number.isFinite(n)) return 15;
  return Math.min(15, Math.max(1, Math.round(n)));
}

/** Puts text on the clipboard; without the clipboard API through a hidden text area and the copy command. */
export async function copyText(text: string): Promise<void> {
  if (typeof navigator !== "undefined" && navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return;
    } catch {
      // Refused (no permission, no focus): the older way below may still work.
    }
  }
  const area = document.createElement("textarea");
  area.value = text;
  area.setAttribute("readonly", "");
  Object.assign(area.style, { position: "fixed", top: "0", left: "0", opacity: "0" });
  document.body.appendChild(area);
  area.select();
  try {
    document.execCommand("copy");
  } finally {
    area.remove();
  }
}

/**
 * Copies a text that is still being worked out. Called within the press that
 * asked for it: the clipboard entry is claimed at once (browsers only let a
 * page write the clipboard while a press is fresh) and filled when the text
 * arrives; without that form of the clipboard API the text is copied when it
 * arrives. Rejects when the text does.
 */
export async function copyTextWhenReady(text: Promise<string>): Promise<void> {
  if (typeof ClipboardItem !== "undefined" && typeof navigator !== "undefined" && navigator.clipboard?.write) {
    const blob = text.then((t) => new Blob([t], { type: "text/plain" }));
    try {
      await navigator.clipboard.write([new ClipboardItem({ "text/plain": blob })]);
      return;
    } catch {
      // Not allowed or not supported: the plain copy below may still work.
    }
  }
  await copyText(await text);
}

/**
 * A working copy of an input: replaced by the input whenever the input
 * changes (by identity), and by the setter in between.
 */
export function useSyncedState<T>(input: T): [T, (next: T) => void] {
  const [held, setHeld] = useState<{ from: T; value: T }>({ from: input, value: input });
  const value = held.from === input ? held.value : input;
  const set = (next: T) => setHeld({ from: input, value: next });
  return [value, set];
}
