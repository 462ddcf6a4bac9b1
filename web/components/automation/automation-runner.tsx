"use client";

// The dashboard's automation: in a desktop window the runner carries out the
// rules on live events; in a browser tab the hotkey runtime re-issues the
// recorded hotkey events as DOM events. Neither renders anything.
import { useEffect, useRef } from "react";
import type { AutomationConfig } from "@/lib/automation/automation-config";
import { mountAutomationRunner } from "@/lib/automation/automation-mount";
import { createAutomationRunner, type AutomationRunner as Runner } from "@/lib/automation/automation-runner";
import { startHotkeyRuntime } from "@/lib/automation/hotkey-runtime";
import { isDesktop } from "@/lib/native-bridge";

export { automationHotkeyEventName } from "@/lib/automation/hotkey-runtime";

export function AutomationRunner({ automation, sessionId }: { automation: AutomationConfig; sessionId: string }) {
  const runner = useRef<Runner | undefined>(undefined);
  const latest = useRef({ automation, sessionId });

  useEffect(() => {
    latest.current = { automation, sessionId };
    runner.current?.update(latest.current);
  }, [automation, sessionId]);

  useEffect(() => {
    if (!isDesktop()) return;
    const next = createAutomationRunner(latest.current);
    runner.current = next;
    const stop = mountAutomationRunner(next);
    return () => {
      stop();
      if (runner.current === next) runner.current = undefined;
    };
  }, []);
  return null;
}

export function AutomationHotkeyRuntime() {
  useEffect(
    () =>
      startHotkeyRuntime({
        fetchJson: async (url) => (await fetch(url, { cache: "no-store" })).json(),
        // No page registers shortcut handlers; the DOM event is what pages hear.
        triggerShortcut: () => undefined,
        target: window,
      }),
    [],
  );
  return null;
}
