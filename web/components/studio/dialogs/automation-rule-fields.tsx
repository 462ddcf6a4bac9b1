"use client";

// The controls of the automation editor's rule form; which ones show depends
// on the trigger type and the action type.
import { GiftPicker } from "@/components/ui/gift-picker";
import { Input } from "@/components/ui/input";
import {
  actionTypeChoices,
  actionTypeLabels,
  triggerTypeOptions,
  usesInput,
  usesScene,
  usesSource,
  type AutomationForm,
  type FormNumber,
} from "@/lib/automation/automation-form";
import type { GiftCatalogEntry } from "@/lib/gifts/gift-catalog";
import type { ObsInventory } from "@/lib/obs/obs-client";
import { ChoiceSelect, ControlField } from "./dialog-fields";
import { HotkeyField } from "./hotkey-field";

const numberValue = (value: FormNumber) => (value === "" ? "" : String(value));
const numberFrom = (text: string): FormNumber => (text.trim() === "" ? "" : Number(text));

const matchModes = [
  { value: "contains", label: "Contains" },
  { value: "exact", label: "Exact" },
];
const durationModes = [
  { value: "always", label: "Always" },
  { value: "manual", label: "Durasi Manual" },
];
const hotkeyModes = [
  { value: "press", label: "Press Sekali" },
  { value: "toggle", label: "Toggle Durasi" },
];

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export function RuleFormFields({
  form,
  onChange,
  connected,
  inventory,
  gifts,
}: {
  form: AutomationForm;
  onChange: (change: Partial<AutomationForm>) => void;
  connected: boolean;
  inventory: ObsInventory;
  gifts: GiftCatalogEntry[];
}) {
  const type = form.actionType;
  const items = form.sceneName ? (inventory.sceneItems[form.sceneName] ?? []) : [];
  const giftKey = gifts.find((g) => sameName(g.giftName, form.giftName))?.key ?? "";
  const chooseScene = (sceneName: string) => {
    const next = inventory.sceneItems[sceneName] ?? [];
    onChange({ sceneName, sourceName: next.includes(form.sourceName) ? form.sourceName : (next[0] ?? "") });
  };
  const number = (key: keyof AutomationForm) => ({
    value: numberValue(form[key] as FormNumber),
    onChange: (e: { target: { value: string } }) => onChange({ [key]: numberFrom(e.target.value) }),
  });

  return (
    <div className="grid gap-3">
      <ControlField label="Rule Name">
        <Input value={form.name} onChange={(e) => onChange({ name: e.target.value })} />
      </ControlField>
      <ControlField label="Jika Event Terjadi:">
        <ChoiceSelect value={form.triggerType} options={triggerTypeOptions} onChange={(v) => onChange({ triggerType: v as AutomationForm["triggerType"] })} />
      </ControlField>
      {form.triggerType === "gift" ? (
        <>
          <div className="flex flex-col gap-1.5 text-xs font-bold text-muted-foreground">
            <span>Nama Gift:</span>
            <GiftPicker
              gifts={gifts}
              value={giftKey}
              placeholder="Pilih gift..."
              dropUp={false}
              aria-label="Nama Gift"
              onChange={(key) => onChange({ giftName: gifts.find((g) => g.key === key)?.giftName ?? form.giftName })}
            />
          </div>
          <ControlField label="Minimal Gift:">
            <Input type="number" min={1} {...number("minCount")} />
          </ControlField>
        </>
      ) : null}
      {form.triggerType === "like" ? (
        <ControlField label="Minimal Like:">
          <Input type="number" min={1} {...number("minLikeCount")} />
        </ControlField>
      ) : null}
      {form.triggerType === "comment" ? (
        <div className="grid grid-cols-[1fr_auto] gap-3">
          <ControlField label="Keyword:">
            <Input value={form.keyword} placeholder="Kosongkan untuk semua comment" onChange={(e) => onChange({ keyword: e.target.value })} />
          </ControlField>
          <ControlField label="Mode">
            <ChoiceSelect value={form.matchMode} options={matchModes} onChange={(v) => onChange({ matchMode: v as AutomationForm["matchMode"] })} />
          </ControlField>
        </div>
      ) : null}
      <ControlField label="Lakukan Aksi:">
        <ChoiceSelect
          value={type}
          options={actionTypeChoices(type).map((t) => ({ value: t, label: actionTypeLabels[t] }))}
          onChange={(v) => onChange({ actionType: v as AutomationForm["actionType"] })}
        />
      </ControlField>
      {usesScene(type) ? (
        <ControlField label="Pilih Scene:">
          <ChoiceSelect
            value={form.sceneName}
            options={inventory.scenes}
            empty={connected ? "Pilih scene OBS..." : "Connect OBS dulu"}
            disabled={!connected || inventory.scenes.length === 0}
            onChange={chooseScene}
          />
        </ControlField>
      ) : null}
      {usesSource(type) ? (
        <>
          <ControlField label="Source Name:">
            <ChoiceSelect
              value={form.sourceName}
              options={items}
              empty={form.sceneName ? "Pilih source OBS..." : "Pilih scene dulu"}
              disabled={!connected || items.length === 0}
              onChange={(sourceName) => onChange({ sourceName })}
            />
          </ControlField>
          <div className="grid grid-cols-2 gap-3">
            <ControlField label="Durasi Source:">
              <ChoiceSelect
                value={form.sourceDurationMode}
                options={durationModes}
                onChange={(v) => onChange({ sourceDurationMode: v as AutomationForm["sourceDurationMode"] })}
              />
            </ControlField>
            <ControlField label="Waktu MS:">
              <Input type="number" min={100} max={300000} disabled={form.sourceDurationMode !== "manual"} {...number("sourceDurationMs")} />
            </ControlField>
          </div>
        </>
      ) : null}
      {usesInput(type) ? (
        <ControlField label="Input Name:">
          <ChoiceSelect
            value={form.inputName}
            options={inventory.inputs}
            empty={connected ? "Pilih input OBS..." : "Connect OBS dulu"}
            disabled={!connected || inventory.inputs.length === 0}
            onChange={(inputName) => onChange({ inputName })}
          />
        </ControlField>
      ) : null}
      {type === "obs.setInputVolume" ? (
        <ControlField label="Volume Percent:">
          <Input type="number" min={0} max={100} {...number("volumePercent")} />
        </ControlField>
      ) : null}
      {type === "tiktok.hotkey" ? (
        <>
          <ControlField label="TikTok Hotkey:">
            <HotkeyField value={form.hotkey} onChange={(hotkey) => onChange({ hotkey })} />
          </ControlField>
          <div className="grid grid-cols-2 gap-3">
            <ControlField label="Mode Hotkey:">
              <ChoiceSelect value={form.hotkeyMode} options={hotkeyModes} onChange={(v) => onChange({ hotkeyMode: v as AutomationForm["hotkeyMode"] })} />
            </ControlField>
            <ControlField label="Waktu MS:">
              <Input type="number" min={100} max={300000} disabled={form.hotkeyMode !== "toggle"} {...number("hotkeyDurationMs")} />
            </ControlField>
          </div>
        </>
      ) : null}
      {type === "youtube.queue" ? (
        <ControlField
          label="Command Comment:"
          hint={`Contoh: "${form.commandPrefix.trim() || "play"} Sempurna Andra and The Backbone". Program mencari satu hasil YouTube paling populer lalu menambahkannya ke playlist.`}
        >
          <Input value={form.commandPrefix} placeholder="play" onChange={(e) => onChange({ commandPrefix: e.target.value })} />
        </ControlField>
      ) : null}
      {type === "delay" ? (
        <ControlField label="Delay MS:">
          <Input type="number" min={0} {...number("delayMs")} />
        </ControlField>
      ) : null}
      {type === "overlay.emit" ? (
        <div className="grid grid-cols-2 gap-3">
          <ControlField label="Overlay ID:">
            <Input value={form.overlayId} onChange={(e) => onChange({ overlayId: e.target.value })} />
          </ControlField>
          <ControlField label="Event Name:">
            <Input value={form.eventName} onChange={(e) => onChange({ eventName: e.target.value })} />
          </ControlField>
        </div>
      ) : null}
      <label className="flex items-center gap-2 text-sm font-bold">
        <input type="checkbox" className="size-4 accent-primary" checked={form.enabled} onChange={(e) => onChange({ enabled: e.target.checked })} />
        Rule Aktif
      </label>
    </div>
  );
}

