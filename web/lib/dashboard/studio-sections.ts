// Which sections of the app state document the dashboard hands to the studio.
import type { AppStateDocument } from "../state/document";

export function chatOverlaysOf(document: Pick<AppStateDocument, "overlays">) {
  const overlays = document.overlays ?? [];
  const chatOverlay = overlays.find((o) => o.id === "chat-main") ?? overlays[0];
  const highlightOverlay = overlays.find((o) => o.id === "chat-highlight") ?? overlays[1] ?? chatOverlay;
  return { chatOverlay, highlightOverlay };
}

export function studioSectionsOf(document: AppStateDocument, sessionId: string) {
  return {
    ...chatOverlaysOf(document),
    dockChatOverlay: document.dockChatOverlay,
    joinOverlay: document.joinOverlay,
    followerAlertOverlay: document.followerAlertOverlay,
    giftAlertOverlay: document.giftAlertOverlay,
    giftLeaderboardOverlay: document.giftLeaderboardOverlay,
    likeLeaderboardOverlay: document.likeLeaderboardOverlay,
    likeOverlay: document.likeOverlay,
    likeAlertOverlay: document.likeAlertOverlay,
    brandingFocusOverlay: document.brandingFocusOverlay,
    viewerStatusOverlay: document.viewerStatusOverlay,
    staticOverlay: document.staticOverlay,
    gameInteractiveOverlay: document.gameInteractiveOverlay,
    giftStageOverlay: document.giftStageOverlay,
    automation: document.automation,
    sessionId,
  };
}
