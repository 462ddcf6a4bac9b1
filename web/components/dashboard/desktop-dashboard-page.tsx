"use client";

// The dashboard: loads the session's app state document, then runs the
// automation beside the overlay studio. In a browser tab (outside the
// program's windows) it also re-issues the recorded hotkey events.
import dynamic from "next/dynamic";
import { useCallback, useState, useSyncExternalStore } from "react";
import { AutomationRunner } from "@/components/automation/automation-runner";
import type { AutomationConfig } from "@/lib/automation/automation-config";
import { studioSectionsOf } from "@/lib/dashboard/studio-sections";
import { useDesktopState } from "@/lib/desktop-state/use-desktop-state";
import { isDesktop } from "@/lib/native-bridge";
import { defaultDesktopSessionId } from "@/lib/session-id";

// Both are fetched when first mounted; nothing stands in while they load.
const OverlayStudio = dynamic(() => import("@/components/studio/overlay-studio"), { ssr: false, loading: () => null });
const AutomationHotkeyRuntime = dynamic(
  () =>
    import("@/components/automation/automation-runner").then(
      (m) => m.AutomationHotkeyRuntime,
      // A failed fetch leaves the hotkey runtime out.
      () => () => null,
    ),
  { ssr: false, loading: () => null },
);

const noSubscription = () => () => undefined;

function useInDesktopWindow(): boolean | undefined {
  return useSyncExternalStore(noSubscription, isDesktop, () => undefined);
}

export function DesktopDashboardPage({ sessionId = defaultDesktopSessionId }: { sessionId?: string }) {
  const { state, loading } = useDesktopState(sessionId);
  const inWindow = useInDesktopWindow();
  // The automation section as last saved by the studio, else as loaded.
  const [saved, setSaved] = useState<{ from: AutomationConfig; automation: AutomationConfig } | undefined>(undefined);
  const automation = saved?.from === state.automation ? saved.automation : state.automation;
  const onAutomationSaved = useCallback(
    (next: AutomationConfig) => setSaved({ from: state.automation, automation: next }),
    [state.automation],
  );
  const hotkeys = inWindow === false ? <AutomationHotkeyRuntime /> : null;

  if (loading) {
    return (
      <div className="flex h-full items-center justify-center" data-testid="dashboard-loading">
        {hotkeys}
        <p className="text-sm font-semibold text-white/45">Memuat pengaturan...</p>
      </div>
    );
  }
  return (
    <div className="h-full" data-testid="dashboard-page">
      {hotkeys}
      <AutomationRunner automation={automation} sessionId={sessionId} />
      <OverlayStudio {...studioSectionsOf(state, sessionId)} automation={automation} onAutomationSaved={onAutomationSaved} />
    </div>
  );
}
