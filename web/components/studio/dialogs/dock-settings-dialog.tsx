"use client";

// The chat dock's settings dialog: the dock page's OBS address, the featured
// chat switch and the event switches, saved with the address copied.
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { cardTitle } from "@/lib/studio-dialogs/card-title";
import { visibleFeatureCards } from "@/lib/catalog/features";
import { withOrigin } from "@/lib/studio-dialogs/dialog-links";
import { currentOverlayConfigId, getOverlayHref } from "@/lib/studio/overlay-urls";
import { copyText } from "@/lib/studio/studio-services";
import {
  dockBlockOf,
  dockSaveFailed,
  dockTriggerOn,
  dockTriggers,
  saveDockSettings,
  type DockChatOverlay,
} from "@/lib/studio-dialogs/dock-settings";
import { sendCardTest } from "@/lib/studio-dialogs/test-trigger";
import { modalText } from "@/lib/studio/modal-texts";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { AddressField, SwitchField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";
import { useSectionCopy } from "./use-section-copy";

export interface DockSettingsDialogProps extends StudioDialogProps {
  /** The studio's dock block; without one the dialog reads the document. */
  block?: unknown;
  onSaved?: (block: DockChatOverlay) => void;
  /** The studio's test of the card; without one the dialog sends the test itself. */
  onTest?: () => void;
}

/** The dock card's address as the studio builds it: no theme, `cfg` "current". */
function dockOverlayHref(sessionId: string): string {
  const card = visibleFeatureCards.find((c) => c.slug === "dock-chat");
  return card ? getOverlayHref(card, "", "", "", sessionId, "", { cfg: currentOverlayConfigId }) : `/dock-control?sid=${encodeURIComponent(sessionId)}&cfg=current`;
}

export function DockSettingsDialog(props: DockSettingsDialogProps) {
  const { open, onClose, sessionId, publicOrigin, language = "id", onNotice, onSaved, onTest, block } = props;
  const t = modalText[language];
  const copy = useSectionCopy("dockChatOverlay", dockBlockOf, { open, sessionId, given: block });
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  if (!open) return null;
  const working = copy.working;
  const address = withOrigin(publicOrigin, dockOverlayHref(sessionId));
  const title = cardTitle("dock-chat", language, "Chat DOCK");

  const saveAndCopy = async () => {
    const held = copy.latest();
    if (!held) return;
    setError("");
    setBusy(true);
    try {
      const stored = await saveDockSettings(sessionId, held.taken, held.working);
      copy.stored(stored);
      onSaved?.(stored);
      onNotice?.("settingsSaved");
    } catch {
      setError(dockSaveFailed[language]);
      setBusy(false);
      return;
    }
    await copyText(address);
    onNotice?.("linkCopied");
    setBusy(false);
  };

  const test = async () => {
    if (onTest) return onTest();
    const outcome = await sendCardTest("dock-chat");
    if (!outcome.ok) onNotice?.({ text: language === "en" ? "Test trigger failed" : "Test trigger gagal" });
    else {
      const sent = language === "en" ? `Test ${title} sent` : `Test ${title} dikirim`;
      onNotice?.({ text: outcome.eventTypes.length ? `${sent}: ${outcome.eventTypes.join(", ")}` : sent });
    }
  };

  return (
    <DialogFrame
      name="dock-chat"
      title={t.settingsTitle}
      subtitle={t.obsUrlHint}
      closeLabel="Tutup modal pengaturan"
      onClose={onClose}
      className="max-w-xl"
    >
      <div className="space-y-4">
        <AddressField
          label={t.overlayUrl}
          address={address}
          copyLabel="Copy URL"
          onCopy={async () => {
            await copyText(address);
            onNotice?.("linkCopied");
          }}
        />
        {working ? (
          <>
            <DialogSection title={t.autoShowHighlight} hint={t.autoShowHighlightHint}>
              <SwitchField
                label={t.autoShowHighlight}
                checked={working.autoShowHighlight}
                onChange={(autoShowHighlight) => copy.edit((b) => ({ ...b, autoShowHighlight }))}
              />
            </DialogSection>
            <DialogSection title="Event Trigger">
              {dockTriggers.map((trigger) => (
                <SwitchField
                  key={trigger}
                  label={trigger}
                  checked={dockTriggerOn(working, trigger)}
                  onChange={(on) => copy.edit((b) => ({ ...b, eventTriggers: { ...b.eventTriggers, [trigger]: on } }))}
                />
              ))}
            </DialogSection>
          </>
        ) : null}
        {error ? (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        ) : null}
        <div className="flex justify-end gap-2">
          <Button type="button" variant="outline" onClick={() => void test()}>
            {t.testTrigger}
          </Button>
          <Button type="button" disabled={busy || !working} onClick={() => void saveAndCopy()}>
            {t.saveCopyUrl}
          </Button>
        </div>
      </div>
    </DialogFrame>
  );
}
