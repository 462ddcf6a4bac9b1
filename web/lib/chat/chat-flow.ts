// Geometry of a chat overlay: stack direction, enter and exit offsets, the
// oldest-edge fade, how many entries show and how large they are drawn.

export interface ChatFlow {
  direction: "column" | "column-reverse" | "row" | "row-reverse";
  enterOffset: string;
  fadeMask: string;
  exitOffset: string;
}

export function getChatFlow(overlay: { layout?: string; verticalDirection?: string; horizontalDirection?: string }): ChatFlow {
  if (overlay.layout === "horizontal") {
    return overlay.horizontalDirection === "left-to-right"
      ? {
          direction: "row",
          enterOffset: "-28px, 0, 0",
          fadeMask: "linear-gradient(to right, #000 0, #000 92%, transparent 100%)",
          exitOffset: "28px, 0, 0",
        }
      : {
          direction: "row-reverse",
          enterOffset: "28px, 0, 0",
          fadeMask: "linear-gradient(to right, transparent 0, #000 8%, #000 100%)",
          exitOffset: "-28px, 0, 0",
        };
  }
  return overlay.verticalDirection === "bottom-to-top"
    ? {
        direction: "column-reverse",
        enterOffset: "0, 28px, 0",
        fadeMask: "linear-gradient(to bottom, transparent 0, #000 8%, #000 100%)",
        exitOffset: "0, -28px, 0",
      }
    : {
        direction: "column",
        enterOffset: "0, -28px, 0",
        fadeMask: "linear-gradient(to bottom, #000 0, #000 92%, transparent 100%)",
        exitOffset: "0, 28px, 0",
      };
}

/** Entries on screen at once: 1 for the featured chat, else `maxMessages` in 1..15. */
export function visibleChatCount(overlay: { id: string; maxMessages?: unknown }): number {
  if (overlay.id === "chat-highlight") return 1;
  const n = overlay.maxMessages;
  if (typeof n !== "number" || !Number.isFinite(n)) return 15;
  return Math.min(15, Math.max(1, Math.round(n)));
}

export function chatListScale(overlay: { id: string }, visible: number, previewMode = false): number {
  if (overlay.id === "chat-highlight") return 1;
  let scale: number;
  if (visible === 1) scale = 1.34;
  else if (visible <= 3) scale = 1.22;
  else if (visible <= 5) scale = 1.12;
  else if (visible <= 8) scale = 1;
  else if (visible <= 12) scale = 0.94;
  else scale = 0.88;
  return previewMode ? Math.min(1, scale) : scale;
}

export function chatListFrameSize(visible: number, scale: number): number {
  return Math.min(1776, Math.max(112, Math.round(92 * visible * scale + 28)));
}

const exitClasses: Record<string, string> = {
  fade: "runtime-exiting-fade",
  "slide-fade": "runtime-exiting-slide-fade",
  "slide-left": "runtime-exiting-slide-left",
  "slide-right": "runtime-exiting-slide-right",
  "pop-out": "runtime-exiting-pop-out",
  bounce: "runtime-exiting-bounce",
  none: "",
};

/** The exit class of `animationOut`; an unknown value exits with "runtime-exiting-none". */
export function chatExitAnimationClass(animationOut: unknown): string {
  return typeof animationOut === "string" && animationOut in exitClasses ? exitClasses[animationOut] : "runtime-exiting-none";
}

const idleClasses: Record<string, string> = {
  scatter: "runtime-exiting-idle-scatter",
  "particle-out": "runtime-exiting-idle-particle-out",
  "float-away": "runtime-exiting-idle-float-away",
  "fade-collapse": "runtime-exiting-idle-fade-collapse",
};

export function chatIdleAnimationClass(idleHideAnimation: unknown): string {
  return (typeof idleHideAnimation === "string" && idleClasses[idleHideAnimation]) || idleClasses.scatter;
}
