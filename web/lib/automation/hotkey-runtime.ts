// Outside the program's windows the dashboard re-issues the hotkey events the
// local server records as DOM events ("velmo:tiktok-hotkey"), so a page in a
// browser hears the automation's hotkeys too.
export const automationHotkeyEventName = "velmo:tiktok-hotkey";
export const hotkeyPollGapMs = 1200;

/** A hotkey text as a shortcut: parts trimmed and lower-cased, "control" → "ctrl", "escape" → "esc". */
export function shortcutOf(hotkey: string): string {
  return hotkey
    .split("+")
    .map((part) => part.trim().toLowerCase())
    .map((part) => (part === "control" ? "ctrl" : part === "escape" ? "esc" : part))
    .filter((part) => part !== "")
    .join("+");
}

export interface HotkeyRuntimeDeps {
  fetchJson: (url: string) => Promise<unknown>;
  /** Runs the handlers the page registered for a shortcut (none by default). */
  triggerShortcut: (shortcut: string) => void;
  target: Pick<EventTarget, "dispatchEvent">;
}

type HotkeyEvent = { hotkey?: unknown; receivedAt?: unknown; seq?: unknown };

export function startHotkeyRuntime(deps: HotkeyRuntimeDeps): () => void {
  let cursor = 0;
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const poll = async () => {
    try {
      const body = (await deps.fetchJson(`/api/automation/hotkey-events?since=${cursor}`)) as { events?: unknown; latestSeq?: unknown };
      if (stopped || typeof body !== "object" || body === null) return;
      for (const element of Array.isArray(body.events) ? (body.events as HotkeyEvent[]) : []) {
        const hotkey = typeof element?.hotkey === "string" ? element.hotkey.trim() : "";
        if (!hotkey) continue;
        deps.triggerShortcut(shortcutOf(hotkey));
        deps.target.dispatchEvent(
          new CustomEvent(automationHotkeyEventName, { detail: { hotkey, receivedAt: element.receivedAt, seq: element.seq } }),
        );
      }
      if (typeof body.latestSeq === "number" && Number.isFinite(body.latestSeq)) cursor = body.latestSeq;
    } catch {
      // Silent; the next poll asks again.
    } finally {
      if (!stopped) timer = setTimeout(() => void poll(), hotkeyPollGapMs);
    }
  };
  void poll();
  return () => {
    stopped = true;
    if (timer !== undefined) clearTimeout(timer);
  };
}
