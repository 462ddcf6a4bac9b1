// Copies of the chat lines that leave the list, drawn where the lines stand
// now so their exit animation plays over the list that has already moved on.
import type { ExitCopyTiming } from "@/lib/chat/chat-list";
import type { ChatExitCopy } from "./chat-overlay-visual";

export type TimedExitCopy = ChatExitCopy & { removeAfterMs: number };

/**
 * One copy per leaving entry that is on screen, measured against the list's
 * viewport, with its exit timing (index and count in `leaving`'s order).
 */
export function measureExitCopies<T extends { id: string }>(
  leaving: readonly T[],
  drawn: { itemRefs: ReadonlyMap<string, HTMLElement>; viewport: HTMLElement | null },
  timing: (index: number, count: number) => ExitCopyTiming,
  htmlOf: (entry: T) => string,
  nextKey: () => number,
): TimedExitCopy[] {
  const viewport = drawn.viewport?.getBoundingClientRect();
  if (!viewport) return [];
  const copies: TimedExitCopy[] = [];
  leaving.forEach((entry, index) => {
    const element = drawn.itemRefs.get(entry.id);
    if (!element) return;
    const r = element.getBoundingClientRect();
    copies.push({
      key: nextKey(),
      id: entry.id,
      html: htmlOf(entry),
      rect: { left: r.left - viewport.left, top: r.top - viewport.top, width: r.width, height: r.height },
      ...timing(index, leaving.length),
    });
  });
  return copies;
}
