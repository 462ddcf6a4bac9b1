"use client";

// The 3D gift stage dialog: stage theme, the characters' body theme, the
// stage options and the gift rules; a preview of the real stage overlay; test
// joins and gifts; and the OBS address.
import { useState, type ReactNode } from "react";
import { Button } from "@/components/ui/button";
import {
  giftStageCharacterThemeLabels,
  giftStageCharacterThemes,
  giftStageThemes,
  type GiftStageOverlay,
} from "@/lib/state/document";
import { sanitizeGiftStageOverlay } from "@/lib/state/sanitize-sections";
import { cardTitle } from "@/lib/studio-dialogs/card-title";
import { currentConfigHref, giftStageRoute, withOrigin } from "@/lib/studio-dialogs/dialog-links";
import { saveGiftStageBlock, sendStageTest, stageTestBody, stageTestToast, type StageTestKind } from "@/lib/studio-dialogs/gift-stage-editor";
import { clampFieldInput } from "@/lib/studio-dialogs/number-input";
import { cn } from "@/lib/utils";
import { PreviewStage } from "../preview-stage";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { NumberField, SwitchField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";
import { GiftStageRulesDialog } from "./gift-stage-rules-dialog";
import { useSaveFirst } from "./use-save-first";
import { useSectionCopy } from "./use-section-copy";

export interface GiftStageDialogProps extends StudioDialogProps {
  /** The studio's gift stage block; without one the dialog reads the document. */
  block?: unknown;
  onSaved?: (block: GiftStageOverlay) => void;
  /** The stage overlay's preview, drawn with the working block. */
  renderPreview?: (block: GiftStageOverlay, sessionId: string) => ReactNode;
}

export function GiftStageDialog(props: GiftStageDialogProps) {
  const { open, onClose, sessionId, publicOrigin, language = "id", onNotice, onSaved, block, renderPreview } = props;
  const copy = useSectionCopy("giftStageOverlay", sanitizeGiftStageOverlay, { open, sessionId, given: block });
  const { busy, run, applyAndCopy } = useSaveFirst(
    copy,
    (taken, edited) => saveGiftStageBlock(sessionId, taken, edited),
    (stored) => {
      onSaved?.(stored);
      onNotice?.("settingsSaved");
    },
    onNotice,
  );
  const [rulesOpen, setRulesOpen] = useState(false);
  if (!open) return null;
  const working = copy.working;
  const address = withOrigin(publicOrigin, currentConfigHref(giftStageRoute, sessionId));
  const edit = (change: (b: GiftStageOverlay) => GiftStageOverlay) => copy.edit(change);

  const test = (kind: StageTestKind) =>
    run(async (stored) => {
      const ok = await sendStageTest(stageTestBody(kind, stored));
      onNotice?.({ text: stageTestToast(kind, ok) });
    });

  return (
    <DialogFrame
      name="gift-stage-interactive"
      title={cardTitle("gift-stage-interactive", language, "Gift Stage")}
      subtitle="Panggung 3D cinematic untuk gift TikTok LIVE dengan crowd dan podium Top 3."
      closeLabel="Tutup modal Gift Stage"
      onClose={onClose}
      className="max-w-6xl"
    >
      {!working ? null : (
        <div className="grid gap-4 lg:grid-cols-[260px_minmax(0,1fr)]">
          <div className="space-y-4">
            <DialogSection title="Tema Stage" hint="Tema tambahan akan muncul di sini.">
              {giftStageThemes.map((theme) => (
                <button
                  key={theme.id}
                  type="button"
                  aria-pressed={working.themeId === theme.id}
                  onClick={() => edit((b) => ({ ...b, themeId: theme.id }))}
                  className={cn(
                    "w-full rounded-md border px-3 py-2 text-left",
                    working.themeId === theme.id ? "border-primary bg-accent" : "border-border hover:bg-secondary",
                  )}
                >
                  <span className="block text-sm font-semibold">{theme.name}</span>
                  <span className="block text-xs text-muted-foreground">{theme.description}</span>
                </button>
              ))}
            </DialogSection>
            <div className="grid gap-2">
              <Button type="button" variant="outline" disabled={busy} onClick={() => void test("Join")}>
                Test Join
              </Button>
              <Button type="button" variant="outline" disabled={busy} onClick={() => void test("Gift")}>
                Test Gift
              </Button>
              <Button type="button" disabled={busy} onClick={() => void applyAndCopy(address)}>
                {busy ? "Menyimpan..." : "Apply & Copy URL"}
              </Button>
            </div>
          </div>
          <div className="space-y-4">
            <div className="flex gap-4">
              <PreviewStage width={1080} height={1920} minScale={0.16} className="h-[420px] w-60 shrink-0 border border-border">
                {renderPreview?.(working, sessionId)}
              </PreviewStage>
              <div className="min-w-0 flex-1 space-y-4">
                <Button type="button" variant="outline" className="h-auto w-full justify-start whitespace-normal py-3 text-left" onClick={() => setRulesOpen(true)}>
                  <span>
                    <span className="block font-bold">Atur Gift Rule</span>
                    <span className="block text-xs font-normal text-muted-foreground">
                      {working.giftRules.length} rule aktif · beberapa aksi per gift
                    </span>
                  </span>
                </Button>
                <DialogSection title="Config" hint="Pilih body karakter dan opsi visual stage.">
                  <div>
                    <span className="text-xs font-semibold text-muted-foreground">Body Karakter</span>
                    <div className="mt-2 flex flex-wrap gap-2">
                      {giftStageCharacterThemes.map((theme) => (
                        <Button
                          key={theme}
                          type="button"
                          size="sm"
                          variant={working.characterTheme === theme ? "default" : "outline"}
                          aria-pressed={working.characterTheme === theme}
                          onClick={() => edit((b) => ({ ...b, characterTheme: theme }))}
                        >
                          {giftStageCharacterThemeLabels[theme]}
                        </Button>
                      ))}
                    </div>
                  </div>
                  <SwitchField label="Lampu panggung" checked={working.showStageLights} onChange={(showStageLights) => edit((b) => ({ ...b, showStageLights }))} />
                  <SwitchField label="Confetti" checked={working.showConfetti} onChange={(showConfetti) => edit((b) => ({ ...b, showConfetti }))} />
                  <div className="grid grid-cols-2 gap-3">
                    <NumberField
                      label="Maks. karakter di crowd"
                      value={working.maxCrowd}
                      min={20}
                      max={200}
                      onChange={(typed) => edit((b) => ({ ...b, maxCrowd: clampFieldInput(typed, 20, 200, 200, true) }))}
                    />
                    <NumberField
                      label="Min. nilai gift untuk sayap"
                      value={working.wingMinGiftValue}
                      min={1}
                      max={10000}
                      onChange={(typed) => edit((b) => ({ ...b, wingMinGiftValue: clampFieldInput(typed, 1, 10000, 10) }))}
                    />
                  </div>
                </DialogSection>
              </div>
            </div>
          </div>
        </div>
      )}
      {rulesOpen && working ? (
        <GiftStageRulesDialog
          rules={working.giftRules}
          onClose={() => setRulesOpen(false)}
          onSave={(giftRules) => {
            edit((b) => ({ ...b, giftRules }));
            setRulesOpen(false);
          }}
        />
      ) : null}
    </DialogFrame>
  );
}
