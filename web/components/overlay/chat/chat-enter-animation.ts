// The enter animation of one chat entry, shared by the overlay and the
// studio's previews so that both move alike.
import type { ChatOverlaySettings } from "@/lib/state/document";

const defaultEasing = "cubic-bezier(.2, .8, .2, 1)";

/** The enter motion of an entry: its key frames and timing, or undefined for "none". */
export interface ChatEnterMotion {
  frames: Keyframe[];
  durationMs: number;
  easing: string;
}

export function chatEnterMotion(overlay: Pick<ChatOverlaySettings, "animationIn">, enterOffset: string): ChatEnterMotion | undefined {
  const kind = overlay.animationIn;
  if (kind === "none") return undefined;
  const start =
    kind === "fade"
      ? "translate3d(0, 0, 0) scale(1)"
      : kind === "pop"
        ? "scale(.92)"
        : kind === "bounce"
          ? "scale(.72)"
          : kind === "slide-left"
            ? "translate3d(-44px, 0, 0) scale(.98)"
            : kind === "slide-right"
              ? "translate3d(44px, 0, 0) scale(.98)"
              : `translate3d(${enterOffset}) scale(.98)`;
  const end = { opacity: 1, transform: "translate3d(0, 0, 0) scale(1)" };
  const frames: Keyframe[] =
    kind === "bounce"
      ? [{ opacity: 0, transform: start }, { opacity: 1, transform: "scale(1.1)" }, end]
      : [{ opacity: 0, transform: start }, end];
  return {
    frames,
    durationMs: kind === "pop" ? 280 : kind === "bounce" ? 520 : 360,
    easing: kind === "bounce" ? "cubic-bezier(.18, .9, .24, 1)" : defaultEasing,
  };
}

/** Starts the enter animation of an entry's motion shell and returns it ("none" gives nothing). */
export function playChatEnterAnimation(
  element: HTMLElement,
  overlay: Pick<ChatOverlaySettings, "animationIn">,
  enterOffset: string,
  delayMs: number,
): Animation | undefined {
  const shell = element.querySelector<HTMLElement>(".chat-motion-shell") ?? element;
  shell.style.transform = "";
  shell.style.filter = "";
  shell.style.opacity = "0";
  const motion = chatEnterMotion(overlay, enterOffset);
  if (!motion) {
    shell.style.opacity = "1";
    shell.style.transform = "translate3d(0, 0, 0)";
    return undefined;
  }
  if (typeof shell.animate !== "function") {
    shell.style.opacity = "1";
    shell.style.transform = "";
    return undefined;
  }
  const animation = shell.animate(motion.frames, {
    duration: motion.durationMs,
    easing: motion.easing,
    delay: delayMs,
    fill: "both",
  });
  // Finished or cancelled (a redraw cancels running entrances), the entry is
  // left in place and visible: it was hidden only for the entrance.
  const show = () => {
    shell.style.opacity = "1";
    shell.style.transform = "";
  };
  animation.onfinish = show;
  animation.oncancel = show;
  return animation;
}
