"use client";

// The two-side gift game dialog: gift rules, the two contestants, the match
// settings; a preview of the real overlay; and the live match controls. Every
// action saves first, so it always works on what the dialog shows.
import { Trash2 } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { Button } from "@/components/ui/button";
import { GiftPicker } from "@/components/ui/gift-picker";
import { Label } from "@/components/ui/label";
import { sideLabel, type GameContestant, type GameGiftRule, type GameInteractiveOverlay, type GameSide } from "@/lib/game/game-settings";
import { sanitizeGameInteractiveOverlay } from "@/lib/state/sanitize-sections";
import { cardTitle } from "@/lib/studio-dialogs/card-title";
import { currentConfigHref, gameInteractiveRoute, withOrigin } from "@/lib/studio-dialogs/dialog-links";
import {
  contestantWithCountry,
  createGameGiftRule,
  findGameRuleGift,
  gameCatalogStatus,
  gameNumberInput,
  gameRulePlaceholder,
  saveGameBlock,
  sendGameControl,
  sendGamePower,
  testPowerBody,
} from "@/lib/studio-dialogs/game-editor";
import { loadGiftCatalog, type GiftCatalogEntry } from "@/lib/studio-dialogs/gift-catalog";
import { PreviewStage } from "../preview-stage";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { NumberField, SelectField, SliderField, SwitchField, TextField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";
import { GameCountryPicker } from "./game-country-picker";
import { useSaveFirst } from "./use-save-first";
import { useSectionCopy } from "./use-section-copy";

export interface GameInteractiveDialogProps extends StudioDialogProps {
  /** The studio's game block; without one the dialog reads the document. */
  block?: unknown;
  onSaved?: (block: GameInteractiveOverlay) => void;
  /** The overlay's preview, drawn with the working block. */
  renderPreview?: (block: GameInteractiveOverlay, sessionId: string) => ReactNode;
}

const sideOptions = [
  { value: "left", label: "Left" },
  { value: "right", label: "Right" },
] as const;

function ColourField({ label, value, onChange }: { label: string; value: string; onChange: (value: string) => void }) {
  return (
    <label className="flex items-center gap-2 text-xs font-semibold text-muted-foreground">
      <input
        type="color"
        aria-label={`Pilih warna ${label}`}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        className="h-8 w-10 cursor-pointer rounded border border-input bg-transparent"
      />
      {label}
    </label>
  );
}

export function GameInteractiveDialog(props: GameInteractiveDialogProps) {
  const { open, onClose, sessionId, publicOrigin, language = "id", onNotice, onSaved, block, renderPreview } = props;
  const copy = useSectionCopy("gameInteractiveOverlay", sanitizeGameInteractiveOverlay, { open, sessionId, given: block });
  const { busy, run, applyAndCopy } = useSaveFirst(
    copy,
    (taken, edited) => saveGameBlock(sessionId, taken, edited),
    (stored) => {
      onSaved?.(stored);
      onNotice?.("settingsSaved");
    },
    onNotice,
  );
  const [catalog, setCatalog] = useState<GiftCatalogEntry[]>([]);
  const [catalogReady, setCatalogReady] = useState(false);

  useEffect(() => {
    if (!open) return;
    let alive = true;
    loadGiftCatalog()
      .then(
        (gifts) => alive && setCatalog(gifts),
        () => alive && setCatalog([]),
      )
      .finally(() => alive && setCatalogReady(true));
    return () => {
      alive = false;
    };
  }, [open]);

  if (!open) return null;
  const working = copy.working;
  const address = withOrigin(publicOrigin, currentConfigHref(gameInteractiveRoute, sessionId));
  const edit = (change: (b: GameInteractiveOverlay) => GameInteractiveOverlay) => copy.edit(change);
  const editRule = (id: string, patch: Partial<GameGiftRule>) =>
    edit((b) => ({ ...b, giftRules: b.giftRules.map((r) => (r.id === id ? { ...r, ...patch } : r)) }));
  const editSide = (side: GameSide, patch: Partial<GameContestant>) =>
    edit((b) => ({ ...b, contestants: { ...b.contestants, [side]: { ...b.contestants[side], ...patch } } }));

  const control = (action: "start" | "reset") =>
    run(async (stored) => {
      if (await sendGameControl(sessionId, action, stored)) onNotice?.({ text: action === "start" ? "Match dimulai." : "Match di-reset." });
    });
  const testSide = (side: GameSide) =>
    run(async (stored) => {
      if (await sendGamePower(testPowerBody(stored, side, sessionId))) onNotice?.({ text: `Test ${sideLabel(side)} gift terkirim.` });
    });

  return (
    <DialogFrame
      name="game-interactive"
      title={cardTitle("game-interactive", language, "Game Interactive")}
      subtitle="Energy Duel dengan bendera negara, gift power, dan confetti winner."
      closeLabel="Tutup modal Game Interactive"
      onClose={onClose}
      className="max-w-7xl"
    >
      {!working ? null : (
        <div className="grid gap-4 xl:grid-cols-[400px_minmax(0,1fr)]">
          <div className="space-y-4">
            <DialogSection
              title={
                <span className="flex items-center justify-between">
                  <span>
                    Gift Rules <span className="font-normal normal-case text-muted-foreground">Pilih gift &amp; persentase</span>
                  </span>
                  <Button
                    type="button"
                    size="sm"
                    variant="outline"
                    onClick={() => edit((b) => ({ ...b, giftRules: [...b.giftRules, createGameGiftRule()] }))}
                  >
                    Add
                  </Button>
                </span>
              }
              hint={gameCatalogStatus(catalog.length, catalogReady)}
            >
              {working.giftRules.length === 0 ? (
                <p className="text-sm text-muted-foreground">Belum ada rule gift. Unknown gift akan diabaikan.</p>
              ) : null}
              {working.giftRules.map((rule, index) => (
                <div key={rule.id} className="space-y-2 rounded-md border border-border p-3" data-game-rule={rule.id}>
                  <div className="flex items-end gap-2">
                    <div className="min-w-0 flex-1">
                      <Label className="mb-1.5 block text-xs font-semibold text-muted-foreground">Nama Gift</Label>
                      <GiftPicker
                        gifts={catalog}
                        value={findGameRuleGift(catalog, rule)?.key ?? ""}
                        placeholder={gameRulePlaceholder(rule)}
                        compact
                        dropUp={index > 0}
                        aria-label="Nama Gift"
                        onChange={(key) => {
                          const gift = catalog.find((g) => g.key === key);
                          if (gift) editRule(rule.id, { giftId: gift.giftId === undefined ? "" : String(gift.giftId), giftName: gift.giftName });
                        }}
                      />
                    </div>
                    <SelectField
                      label="Side"
                      value={rule.side}
                      options={sideOptions}
                      onChange={(side) => editRule(rule.id, { side })}
                      className="w-24"
                    />
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon"
                      aria-label="Delete gift rule"
                      onClick={() => edit((b) => ({ ...b, giftRules: b.giftRules.filter((r) => r.id !== rule.id) }))}
                    >
                      <Trash2 aria-hidden />
                    </Button>
                  </div>
                  <div className="grid grid-cols-3 gap-2">
                    <NumberField
                      label="% per coin"
                      value={rule.percentPerCoin}
                      min={0}
                      max={20}
                      step={0.25}
                      onChange={(typed) => editRule(rule.id, { percentPerCoin: gameNumberInput("percentPerCoin", typed) })}
                    />
                    <NumberField
                      label="Fixed %"
                      value={rule.fixedPercent}
                      min={0}
                      max={100}
                      onChange={(typed) => editRule(rule.id, { fixedPercent: gameNumberInput("fixedPercent", typed) })}
                    />
                    <NumberField
                      label="Max per event"
                      value={rule.maxGainPercent}
                      min={1}
                      max={100}
                      onChange={(typed) => editRule(rule.id, { maxGainPercent: gameNumberInput("maxGainPercent", typed) })}
                    />
                  </div>
                </div>
              ))}
            </DialogSection>
            {(["left", "right"] as const).map((side) => {
              const contestant = working.contestants[side];
              const label = sideLabel(side);
              return (
                <DialogSection
                  key={side}
                  title={
                    <span className="flex items-center gap-2">
                      {label} Side
                      <span className="font-normal normal-case text-muted-foreground">{contestant.displayName}</span>
                      <span className="size-3 rounded-full" style={{ background: contestant.beamColor }} aria-hidden />
                    </span>
                  }
                >
                  <TextField label="Display Name" value={contestant.displayName} onChange={(displayName) => editSide(side, { displayName })} />
                  <div className="flex flex-col gap-1.5">
                    <span className="text-xs font-semibold text-muted-foreground">Country</span>
                    <GameCountryPicker
                      sideLabel={label}
                      code={contestant.countryCode}
                      name={contestant.countryName}
                      onPick={(preset) => edit((b) => ({ ...b, contestants: { ...b.contestants, [side]: contestantWithCountry(b.contestants[side], preset) } }))}
                    />
                  </div>
                  <div className="flex gap-4">
                    <ColourField label="Beam" value={contestant.beamColor} onChange={(beamColor) => editSide(side, { beamColor })} />
                    <ColourField label="Accent" value={contestant.accentColor} onChange={(accentColor) => editSide(side, { accentColor })} />
                  </div>
                </DialogSection>
              );
            })}
          </div>

          <div className="space-y-4">
            <PreviewStage width={1180} height={620} minScale={0.2} className="h-[320px] border border-border">
              {renderPreview?.(working, sessionId)}
            </PreviewStage>
            <DialogSection title="Match Settings">
              <div className="grid gap-3 sm:grid-cols-3">
                <NumberField
                  label="Target Power"
                  value={working.targetPercent}
                  min={10}
                  max={999}
                  onChange={(typed) => edit((b) => ({ ...b, targetPercent: gameNumberInput("targetPercent", typed) }))}
                />
                <NumberField
                  label="Countdown"
                  value={working.countdownSeconds}
                  min={0}
                  max={10}
                  onChange={(typed) => edit((b) => ({ ...b, countdownSeconds: gameNumberInput("countdownSeconds", typed) }))}
                />
                <NumberField
                  label="Auto Reset"
                  value={working.autoResetSeconds}
                  min={0}
                  max={120}
                  onChange={(typed) => edit((b) => ({ ...b, autoResetSeconds: gameNumberInput("autoResetSeconds", typed) }))}
                />
              </div>
              <div className="grid gap-3 sm:grid-cols-2">
                <SliderField
                  label="Crowd Volume"
                  shown={`${Math.round(working.audio.crowdVolume * 100)}%`}
                  value={working.audio.crowdVolume}
                  min={0}
                  max={1}
                  step={0.01}
                  onChange={(crowdVolume) => edit((b) => ({ ...b, audio: { ...b.audio, crowdVolume } }))}
                />
                <SliderField
                  label="SFX Volume"
                  shown={`${Math.round(working.audio.sfxVolume * 100)}%`}
                  value={working.audio.sfxVolume}
                  min={0}
                  max={1}
                  step={0.01}
                  onChange={(sfxVolume) => edit((b) => ({ ...b, audio: { ...b.audio, sfxVolume } }))}
                />
              </div>
              <div className="grid gap-3 sm:grid-cols-3">
                <SwitchField label="Audio" checked={working.audio.enabled} onChange={(enabled) => edit((b) => ({ ...b, audio: { ...b.audio, enabled } }))} />
                <SwitchField label="Confetti" checked={working.showConfetti} onChange={(showConfetti) => edit((b) => ({ ...b, showConfetti }))} />
                <span title="When a winner is decided, auto-restart a fresh match after the Auto Reset delay instead of waiting for a manual Start Match.">
                  <SwitchField label="Auto Start" checked={working.autoStartMatch} onChange={(autoStartMatch) => edit((b) => ({ ...b, autoStartMatch }))} />
                </span>
              </div>
            </DialogSection>
            <div className="flex flex-wrap gap-2">
              <Button type="button" disabled={busy} onClick={() => void control("start")}>
                Start Match
              </Button>
              <Button type="button" variant="outline" disabled={busy} onClick={() => void control("reset")}>
                Reset
              </Button>
              <Button type="button" variant="outline" disabled={busy} onClick={() => void testSide("left")}>
                Test Left
              </Button>
              <Button type="button" variant="outline" disabled={busy} onClick={() => void testSide("right")}>
                Test Right
              </Button>
              <Button type="button" disabled={busy} onClick={() => void applyAndCopy(address)} className="ml-auto">
                Apply &amp; Copy URL
              </Button>
            </div>
          </div>
        </div>
      )}
    </DialogFrame>
  );
}
