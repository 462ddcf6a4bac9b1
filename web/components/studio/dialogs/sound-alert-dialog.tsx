"use client";

// The sound alert dialog: which live events play which sound in the dock and
// the main window, the master switch and the volume. Every change is stored
// at once (browser storage, then the preference).
import { Bell } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { Button } from "@/components/ui/button";
import { GiftPicker } from "@/components/ui/gift-picker";
import { Switch } from "@/components/ui/switch";
import { getCatalogAudioKey, type SoundAlertRule, type SoundAlertTrigger } from "@/lib/notif-sound/sound-alert-rules";
import { loadGiftCatalog, type GiftCatalogEntry } from "@/lib/studio-dialogs/gift-catalog";
import {
  changeSoundRule,
  findRuleGift,
  localSoundAlertSettings,
  soundAlertDialogMaxRules,
  soundRuleLine,
  soundRuleOutcome,
  soundRuleProblem,
  soundStatusLine,
  storeSoundMaster,
  storeSoundRules,
  storeSoundVolume,
  storedSoundAlertSettings,
  withNewSoundRule,
  withoutSoundRule,
} from "@/lib/studio-dialogs/sound-alerts";
import { cn } from "@/lib/utils";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { NumberField, SelectField, SliderField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";
import { SoundPicker } from "./sound-picker";
import { usePreviewAudio } from "./use-preview-audio";

const triggerOptions: readonly { value: SoundAlertTrigger; label: string }[] = [
  { value: "follow", label: "Follow" },
  { value: "share", label: "Share" },
  { value: "gift", label: "Gift" },
  { value: "like", label: "Like" },
];

export function SoundAlertDialog({ open, onClose, onNotice }: StudioDialogProps) {
  const [master, setMaster] = useState(false);
  const [volume, setVolume] = useState(100);
  const [rules, setRules] = useState<SoundAlertRule[]>([]);
  const [selectedId, setSelectedId] = useState<string | undefined>(undefined);
  const [catalog, setCatalog] = useState<GiftCatalogEntry[]>([]);
  const [message, setMessage] = useState("");
  const [picking, setPicking] = useState(false);
  const preview = usePreviewAudio(setMessage);

  useEffect(() => {
    if (!open) return;
    let alive = true;
    const local = localSoundAlertSettings();
    const show = (s: typeof local) => {
      setMaster(s.master);
      setVolume(s.volume);
      setRules(s.rules);
      setSelectedId(s.rules[0]?.id);
    };
    show(local);
    void storedSoundAlertSettings(local).then((s) => alive && show(s));
    loadGiftCatalog().then(
      (gifts) => alive && setCatalog(gifts),
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, [open]);

  const { stop } = preview;
  const close = useCallback(() => {
    stop();
    onClose();
  }, [stop, onClose]);

  if (!open) return null;

  const keepRules = (next: SoundAlertRule[]) => {
    setRules(next);
    storeSoundRules(next);
  };
  const selected = rules.find((rule) => rule.id === selectedId);
  const changeSelected = (patch: Partial<SoundAlertRule>) => {
    if (!selected) return;
    keepRules(rules.map((rule) => (rule.id === selected.id ? changeSoundRule(rule, patch) : rule)));
  };
  const test = (rule: SoundAlertRule) => rule.sound && preview.play(`rule:${rule.id}`, rule.sound.mp3, volume);
  const atLimit = rules.length >= soundAlertDialogMaxRules;
  const createRule = () => {
    if (atLimit) return;
    const made = withNewSoundRule(rules);
    keepRules(made.rules);
    setSelectedId(made.rule.id);
    setMessage("Rule baru dibuat.");
  };
  const chosenGift = selected ? findRuleGift(catalog, selected.giftKey) : undefined;

  return (
    <DialogFrame
      name="notif-sound-alert"
      title={
        <span className="inline-flex items-center gap-2">
          <Bell className="size-5 text-primary" aria-hidden />
          Sound Alerts
        </span>
      }
      subtitle="Main app memutar sound dari event TikTok Live."
      closeLabel="Tutup Sound Alerts"
      onClose={close}
      headerEnd={
        <div className="flex items-center gap-2 self-center">
          <span className="text-xs font-semibold text-muted-foreground">{master ? "Disable" : "Enable"}</span>
          <Switch
            aria-label={master ? "Disable Sound Alert" : "Enable Sound Alert"}
            checked={master}
            onCheckedChange={(on) => {
              setMaster(on);
              storeSoundMaster(on);
            }}
          />
        </div>
      }
    >
      <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_minmax(0,1fr)]">
        <div className="space-y-4">
          <DialogSection title="Sound Settings">
            <SliderField
              label="Volume"
              shown={`${volume}%`}
              value={volume}
              min={0}
              max={100}
              step={1}
              onChange={(v) => {
                setVolume(v);
                storeSoundVolume(v);
              }}
            />
          </DialogSection>
          <DialogSection
            title={
              <span className="flex items-center justify-between">
                <span>
                  Edit Trigger{" "}
                  <span className="text-muted-foreground">
                    {Math.min(rules.length, soundAlertDialogMaxRules)}/{soundAlertDialogMaxRules}
                  </span>
                </span>
                <Button type="button" size="sm" variant="outline" disabled={atLimit} onClick={createRule}>
                  New
                </Button>
              </span>
            }
          >
            {selected ? (
              <div className="space-y-3">
                <SelectField
                  label="Jika Event Terjadi:"
                  value={selected.trigger}
                  options={triggerOptions}
                  onChange={(trigger) => changeSelected({ trigger })}
                />
                {selected.trigger === "gift" ? (
                  <div className="flex flex-col gap-1.5">
                    <span className="text-xs font-semibold text-muted-foreground">Gift Wajib:</span>
                    <GiftPicker
                      gifts={catalog}
                      value={chosenGift?.key ?? ""}
                      placeholder="Pilih Gift Trigger"
                      dropUp={false}
                      aria-label="Gift Wajib"
                      onChange={(key) => {
                        const gift = catalog.find((g) => g.key === key);
                        if (gift) changeSelected({ giftKey: getCatalogAudioKey(gift) });
                      }}
                    />
                  </div>
                ) : null}
                {selected.trigger === "like" ? (
                  <NumberField
                    label="Minimal Like:"
                    value={selected.likeCount}
                    min={1}
                    step={1}
                    onChange={(typed) => changeSelected({ likeCount: Number(typed) })}
                  />
                ) : null}
                <div className="flex items-center gap-3 rounded-md border border-border px-3 py-2">
                  <div className="min-w-0 flex-1">
                    <span className="block text-xs font-semibold text-muted-foreground">Sound:</span>
                    <span className="block truncate text-sm font-semibold" data-testid="rule-sound">
                      {selected.sound?.title ?? "Belum memilih sound"}
                    </span>
                    <span className="block text-xs text-muted-foreground">MyInstants</span>
                  </div>
                  <Button type="button" size="sm" variant="outline" onClick={() => setPicking(true)}>
                    Select Sound
                  </Button>
                </div>
                <label className="flex items-center gap-2 text-sm">
                  <input
                    type="checkbox"
                    className="size-4 accent-primary"
                    checked={selected.enabled}
                    onChange={(e) => changeSelected({ enabled: e.target.checked })}
                  />
                  Rule Aktif
                </label>
                <div className="flex gap-2">
                  <Button
                    type="button"
                    onClick={() => {
                      setMessage(soundRuleProblem(selected) ?? "Rule disimpan.");
                      onNotice?.("settingsSaved");
                    }}
                  >
                    Update
                  </Button>
                  <Button type="button" variant="outline" disabled={!selected.sound?.mp3} onClick={() => test(selected)}>
                    Test
                  </Button>
                </div>
              </div>
            ) : null}
          </DialogSection>
        </div>

        <DialogSection
          title={
            <span className="flex items-center justify-between">
              <span>Active Rules</span>
              <Button
                type="button"
                size="sm"
                onClick={() => {
                  storeSoundRules(rules);
                  onNotice?.("settingsSaved");
                  setMessage("Sound alerts disimpan.");
                }}
              >
                Save Setting
              </Button>
            </span>
          }
        >
          {rules.length === 0 ? (
            <div className="space-y-2 text-center">
              <p className="text-sm font-semibold">Belum ada sound alert</p>
              <p className="text-xs text-muted-foreground">Event tidak akan memutar notif sampai rule dibuat.</p>
              <Button type="button" size="sm" onClick={createRule}>
                Create Rule
              </Button>
            </div>
          ) : (
            <ul className="space-y-2" aria-label="Active Rules">
              {rules.map((rule) => {
                const line = soundRuleLine(rule, catalog);
                return (
                  <li
                    key={rule.id}
                    data-rule-id={rule.id}
                    className={cn("flex items-center gap-2 rounded-md border px-3 py-2", rule.id === selectedId ? "border-primary" : "border-border")}
                  >
                    <Button
                      type="button"
                      size="sm"
                      variant="outline"
                      aria-label={`Test ${line}`}
                      disabled={!rule.sound?.mp3}
                      onClick={() => test(rule)}
                    >
                      ▶
                    </Button>
                    <div className="min-w-0 flex-1">
                      <span className="block truncate text-sm font-semibold">{line}</span>
                      <span className="block truncate text-xs text-muted-foreground">{soundRuleOutcome(rule)}</span>
                    </div>
                    <Switch
                      aria-label={rule.enabled ? "Disable rule" : "Enable rule"}
                      checked={rule.enabled}
                      onCheckedChange={(enabled) => keepRules(rules.map((r) => (r.id === rule.id ? { ...r, enabled } : r)))}
                    />
                    <Button type="button" size="sm" variant="ghost" onClick={() => setSelectedId(rule.id)}>
                      Edit rule
                    </Button>
                    <Button
                      type="button"
                      size="sm"
                      variant="ghost"
                      onClick={() => {
                        const next = withoutSoundRule(rules, rule.id, selectedId);
                        keepRules(next.rules);
                        setSelectedId(next.selectedId);
                        setMessage(next.message);
                      }}
                    >
                      Delete rule
                    </Button>
                  </li>
                );
              })}
            </ul>
          )}
          <p className="text-xs text-muted-foreground" role="status" data-testid="sound-status">
            {soundStatusLine(message, rules)}
          </p>
        </DialogSection>
      </div>
      {picking ? (
        <SoundPicker
          playingId={preview.playingId?.startsWith("result:") ? preview.playingId.slice(7) : undefined}
          message={message}
          setMessage={setMessage}
          onPlay={(sound) => preview.play(`result:${sound.id}`, sound.mp3, volume)}
          onSelect={(sound) => {
            preview.stop();
            changeSelected({ sound });
            setPicking(false);
            setMessage(`Sound dipilih: ${sound.title}`);
          }}
          onClose={() => {
            preview.stop();
            setPicking(false);
          }}
        />
      ) : null}
    </DialogFrame>
  );
}
