// What the studio hands each of its dialogs, and what a dialog reports back.
import type { Language } from "@/lib/language";

/** A report to the studio frame: one of its own toasts, or a text of the dialog's. */
export type StudioNotice = "settingsSaved" | "staticSaved" | "obsSaved" | "linkCopied" | { text: string };

export interface StudioDialogProps {
  open: boolean;
  onClose: () => void;
  /** The overlay (card slug) the dialog edits. */
  overlayId: string;
  sessionId: string;
  /** The origin put in front of every copied address. */
  publicOrigin: string;
  language?: Language;
  onNotice?: (notice: StudioNotice) => void;
}
