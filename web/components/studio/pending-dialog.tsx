"use client";

// Stands in for a settings dialog that is not built yet.
import type { SettingsDialogProps } from "./studio-dialogs";
import { StudioModal } from "./studio-modal";

const texts = { id: "Pengaturan ini sedang disiapkan.", en: "These settings are being prepared." };

export function PendingDialog({ title, language, onClose }: Pick<SettingsDialogProps, "title" | "language" | "onClose">) {
  return (
    <StudioModal title={title} closeLabel={language === "en" ? "Close" : "Tutup"} onClose={onClose} className="max-w-md">
      <p className="text-sm text-muted-foreground" data-testid="pending-dialog">
        {texts[language]}
      </p>
    </StudioModal>
  );
}
