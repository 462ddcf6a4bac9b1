"use client";

// The actions of the game and gift stage dialogs save first and go on only
// when the save worked, so each works on what the dialog shows. One action at
// a time: the busy flag disables the buttons meanwhile.
import { useState } from "react";
import { copyText } from "@/lib/studio/studio-services";
import type { StudioNotice } from "./dialog-props";
import type { SectionCopy } from "./use-section-copy";

export function useSaveFirst<T>(
  copy: SectionCopy<T>,
  save: (taken: T, edited: T) => Promise<T>,
  onStored: (stored: T) => void,
  onNotice?: (notice: StudioNotice) => void,
) {
  const [busy, setBusy] = useState(false);
  /** Saves, then runs `after` with the stored block; a failed save stops here without a message. */
  const run = async (after: (stored: T) => Promise<void>) => {
    const held = copy.latest();
    if (!held || busy) return;
    setBusy(true);
    try {
      const stored = await save(held.taken, held.working);
      copy.stored(stored);
      onStored(stored);
      await after(stored);
    } catch {
      // The save failed: nothing further is sent.
    } finally {
      setBusy(false);
    }
  };
  /** Apply & Copy URL: saves, then copies the overlay's address. */
  const applyAndCopy = (address: string) =>
    run(async () => {
      await copyText(address);
      onNotice?.("linkCopied");
    });
  return { busy, run, applyAndCopy };
}
