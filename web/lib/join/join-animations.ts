// The welcome animations fall into five classes that decide how many cards
// show at once, how they are placed and how long they take to leave.
import { sanitizeBuiltInJoinAnimation } from "../state/sanitize";

export type JoinAnimationClass = "stream" | "single" | "group" | "rain" | "flicker";

const groupAnimations = new Set(["scatter-multi", "confetti-multi", "meteor-shower-multi", "supernova-multi"]);

export function joinAnimationClass(animation: string): JoinAnimationClass {
  const id = sanitizeBuiltInJoinAnimation(animation);
  if (id === "floating-animation-horizontal" || id === "floating-bubble-list") return "stream";
  if (groupAnimations.has(id)) return "group";
  if (id === "rain-effect") return "rain";
  if (id === "random-flicker-pop") return "flicker";
  return "single";
}

/** The animation without its "-multi" ending; the bubble list is "floating-bubble". */
export function joinAnimationBaseName(animation: string): string {
  const id = sanitizeBuiltInJoinAnimation(animation);
  if (id === "floating-bubble-list") return "floating-bubble";
  return id.endsWith("-multi") ? id.slice(0, -"-multi".length) : id;
}

/** How long a card of the animation takes to leave. */
export function joinExitDurationMs(animation: string): number {
  const id = sanitizeBuiltInJoinAnimation(animation);
  switch (joinAnimationClass(id)) {
    case "stream":
      return id === "floating-bubble-list" ? 900 : 420;
    case "single":
      return 420;
    case "flicker":
      return 520;
    default:
      return 900;
  }
}

/** Flicker cards on the stage at most. */
export const joinFlickerMaxCards = 5;
/** A single card replacing a shown one appears this long after the join was seen. */
export const joinSingleSwapDelayMs = 455;
