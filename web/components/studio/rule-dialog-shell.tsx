"use client";

// The frame the studio's rule dialogs share: the on/off switch under the
// title, the editor and the list side by side, and the save line.
import type { ReactNode } from "react";
import { Button } from "@/components/ui/button";
import { Switch } from "@/components/ui/switch";
import { StudioModal } from "./studio-modal";

export function RuleDialogShell({
  title,
  subtitle,
  closeLabel,
  enabled,
  switchLabel,
  caption,
  onEnabled,
  editor,
  list,
  failed,
  failedText,
  saving,
  saveLabel,
  onSave,
  onClose,
}: {
  title: string;
  subtitle: string;
  closeLabel: string;
  enabled: boolean;
  switchLabel: string;
  caption: string;
  onEnabled: (on: boolean) => void;
  editor: ReactNode;
  list: ReactNode;
  failed: boolean;
  failedText: string;
  saving: boolean;
  saveLabel: string;
  onSave: () => void;
  onClose: () => void;
}) {
  return (
    <StudioModal layer={60} title={title} subtitle={subtitle} closeLabel={closeLabel} onClose={onClose} className="max-w-4xl">
      <div className="mb-4 flex items-center gap-3">
        <Switch aria-label={switchLabel} checked={enabled} onCheckedChange={onEnabled} />
        <span className="text-sm font-medium">{caption}</span>
      </div>
      <div className="grid gap-4 md:grid-cols-[280px_minmax(0,1fr)]">
        {editor}
        {list}
      </div>
      <div className="mt-4 flex items-center justify-end gap-3">
        {failed ? (
          <p role="alert" className="text-sm text-destructive">
            {failedText}
          </p>
        ) : null}
        <Button type="button" disabled={saving} onClick={onSave}>
          {saving ? "Menyimpan..." : saveLabel}
        </Button>
      </div>
    </StudioModal>
  );
}

/** Runs a dialog's save, keeping the saving flag and the failure line. */
export async function runRuleSave(
  save: () => Promise<void>,
  setSaving: (on: boolean) => void,
  setFailed: (on: boolean) => void,
): Promise<void> {
  setSaving(true);
  setFailed(false);
  try {
    await save();
  } catch {
    setFailed(true);
  } finally {
    setSaving(false);
  }
}
