"use client";

// The overlay studio's slot on the dashboard. Until the studio itself is
// built it shows the placeholder of pages still being prepared.
import { PendingPage } from "@/components/routing/pending-page";
import type { AppStateDocument } from "@/lib/state/document";

export interface OverlayStudioProps {
  chatOverlay: AppStateDocument["overlays"][number] | undefined;
  highlightOverlay: AppStateDocument["overlays"][number] | undefined;
  dockChatOverlay: AppStateDocument["dockChatOverlay"];
  joinOverlay: AppStateDocument["joinOverlay"];
  followerAlertOverlay: AppStateDocument["followerAlertOverlay"];
  giftAlertOverlay: AppStateDocument["giftAlertOverlay"];
  giftLeaderboardOverlay: AppStateDocument["giftLeaderboardOverlay"];
  likeLeaderboardOverlay: AppStateDocument["likeLeaderboardOverlay"];
  likeOverlay: AppStateDocument["likeOverlay"];
  likeAlertOverlay: AppStateDocument["likeAlertOverlay"];
  brandingFocusOverlay: AppStateDocument["brandingFocusOverlay"];
  viewerStatusOverlay: AppStateDocument["viewerStatusOverlay"];
  staticOverlay: AppStateDocument["staticOverlay"];
  gameInteractiveOverlay: AppStateDocument["gameInteractiveOverlay"];
  giftStageOverlay: AppStateDocument["giftStageOverlay"];
  automation: AppStateDocument["automation"];
  sessionId: string;
  /** Called with the automation section the studio saved, so the runner works on it. */
  onAutomationSaved?: (automation: AppStateDocument["automation"]) => void;
}

export default function OverlayStudio(props: OverlayStudioProps) {
  return (
    <div data-testid="studio-slot" data-session-id={props.sessionId}>
      <PendingPage title="Overlay Studio" />
    </div>
  );
}
