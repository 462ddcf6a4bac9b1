"use client";

// A dialog's copy of the block it edits: the block as the dialog took it
// (what a save compares against) and the edited copy. It follows the copy the
// studio hands over; a dialog opened without one reads the document itself.
import { useCallback, useEffect, useRef, useState } from "react";
import type { AppStateDocument } from "@/lib/state/document";
import { readStateDocument, type SectionKey } from "@/lib/studio-dialogs/section-save";

export interface SectionCopy<T> {
  /** Undefined until a block is there. */
  working: T | undefined;
  taken: T | undefined;
  /** The latest edited copy, also inside a handler that runs right after an edit. */
  latest: () => { taken: T; working: T } | undefined;
  edit: (change: (block: T) => T) => void;
  /** A stored block becomes both the taken and the edited copy. */
  stored: (block: T) => void;
}

export function useSectionCopy<T>(
  key: SectionKey,
  sanitize: (value: unknown) => T,
  options: { open: boolean; sessionId: string; given: unknown },
): SectionCopy<T> {
  const { open, sessionId, given } = options;
  const [held, setHeld] = useState<{ taken: T; working: T } | undefined>(() =>
    given === undefined ? undefined : { taken: sanitize(given), working: sanitize(given) },
  );
  const ref = useRef(held);
  const commit = useCallback((next: { taken: T; working: T }) => {
    ref.current = next;
    setHeld(next);
  }, []);

  // A new copy from the studio replaces the dialog's (by identity).
  const [seen, setSeen] = useState(given);
  if (given !== seen) {
    setSeen(given);
    if (given !== undefined) {
      const block = sanitize(given);
      setHeld({ taken: block, working: block });
    }
  }
  useEffect(() => {
    ref.current = held;
  }, [held]);

  useEffect(() => {
    if (!open || given !== undefined) return;
    let alive = true;
    readStateDocument(sessionId).then(
      (document: AppStateDocument) => {
        const block = sanitize(document[key]);
        if (alive) commit({ taken: block, working: block });
      },
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, [open, given, sessionId, key, sanitize, commit]);

  const edit = useCallback(
    (change: (block: T) => T) => {
      const now = ref.current;
      if (now) commit({ taken: now.taken, working: sanitize(change(now.working)) });
    },
    [commit, sanitize],
  );
  const stored = useCallback((block: T) => commit({ taken: block, working: block }), [commit]);
  const latest = useCallback(() => ref.current, []);
  return { working: held?.working, taken: held?.taken, latest, edit, stored };
}
