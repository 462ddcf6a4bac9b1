"use client";

// The theme dialog's controls of the live chat, the featured chat and the
// welcome alert.
import {
  animationInOptions,
  animationOutOptions,
  chatFieldSwitches,
  highlightTriggerSwitches,
  idleHideAnimationOptions,
  joinAnimationLabels,
  joinFieldSwitches,
} from "@/lib/catalog/editor-options";
import { durationSecondsInput, joinMessageInput, type ChatWorking, type JoinWorking } from "@/lib/studio/chat-join-values";
import { clampLiveChatItemList } from "@/lib/studio/studio-services";
import { joinStatusTextMaxCharacters } from "@/lib/state/limits";
import { FieldGroup, FieldSwitchList, NumberRow, SelectRow, SwitchRow, TextRow } from "./dialog-fields";

type ChatProps = { value: ChatWorking; highlight: boolean; onChange: (next: ChatWorking) => void };

const chatFields = chatFieldSwitches.filter((o) => o.value !== "time");

/** Above the preview: animations, and for the live chat edge fade, list length and idle hide. */
export function ChatControlsAbove({ value: w, highlight, onChange }: ChatProps) {
  const set = (change: Partial<ChatWorking>) => onChange({ ...w, ...change });
  return (
    <FieldGroup>
      <div className="grid gap-3 sm:grid-cols-2">
        <SelectRow label="Animasi In" value={w.animationIn} options={animationInOptions} onChange={(v) => set({ animationIn: v })} />
        <SelectRow label="Animasi Out" value={w.animationOut} options={animationOutOptions} onChange={(v) => set({ animationOut: v })} />
      </div>
      {highlight ? null : (
        <>
          <SwitchRow label="Edge Fade" checked={w.edgeFade} onChange={(on) => set({ edgeFade: on })} />
          <NumberRow label="Item List" value={w.itemList} min={1} max={15} onChange={(t) => set({ itemList: clampLiveChatItemList(t) })} />
          <SwitchRow label="Idle Hide" checked={w.idleHideOn} onChange={(on) => set({ idleHideOn: on })} />
          <div className="grid gap-3 sm:grid-cols-2">
            <NumberRow
              label="Timer"
              value={w.idleHideSeconds}
              min={1}
              max={300}
              disabled={!w.idleHideOn}
              onChange={(t) => set({ idleHideSeconds: Number(t) })}
            />
            <SelectRow
              label="Animasi Hide"
              value={w.idleHideAnimation}
              options={idleHideAnimationOptions}
              disabled={!w.idleHideOn}
              onChange={(v) => set({ idleHideAnimation: v })}
            />
          </div>
        </>
      )}
    </FieldGroup>
  );
}

/** Below the preview: display duration (featured chat), event triggers (live chat) and field switches. */
export function ChatControlsBelow({ value: w, highlight, onChange }: ChatProps) {
  const set = (change: Partial<ChatWorking>) => onChange({ ...w, ...change });
  return (
    <FieldGroup>
      {highlight ? (
        <div className="flex flex-col gap-2">
          <SwitchRow label="Durasi Tampil" caption={w.durationOn ? "Aktif" : "Mati"} checked={w.durationOn} onChange={(on) => set({ durationOn: on })} />
          <NumberRow label="Detik" value={w.durationSeconds} min={1} max={60} disabled={!w.durationOn} onChange={(t) => set({ durationSeconds: durationSecondsInput(t) })} />
          <p className="text-xs text-muted-foreground">Mati = stay sampai highlight baru masuk.</p>
        </div>
      ) : (
        <div className="flex flex-col gap-2">
          <h3 className="text-sm font-semibold">Event Trigger</h3>
          <FieldSwitchList
            options={highlightTriggerSwitches}
            values={w.eventTriggers as unknown as Record<string, boolean>}
            onChange={(key, on) => set({ eventTriggers: { ...w.eventTriggers, [key]: on } })}
          />
        </div>
      )}
      <FieldSwitchList
        options={chatFields}
        values={w.visibleFields as unknown as Record<string, boolean>}
        onChange={(key, on) => set({ visibleFields: { ...w.visibleFields, [key]: on } })}
      />
    </FieldGroup>
  );
}

export function JoinControls({
  value: w,
  packageAnimations,
  onChange,
}: {
  value: JoinWorking;
  packageAnimations: readonly { value: string; label: string }[];
  onChange: (next: JoinWorking) => void;
}) {
  const set = (change: Partial<JoinWorking>) => onChange({ ...w, ...change });
  const options = [...joinAnimationLabels, ...packageAnimations];
  // A stored package animation that is not offered any more shows as the first built-in one.
  const shown = options.some((o) => o.value === w.animation) ? w.animation : joinAnimationLabels[0].value;
  return (
    <FieldGroup>
      <SelectRow label="Animasi" value={shown} options={options} onChange={(v) => set({ animation: v })} />
      <TextRow
        label="Message"
        value={w.message}
        max={joinStatusTextMaxCharacters}
        placeholder="Sudah Join"
        onChange={(t) => set({ message: joinMessageInput(t) })}
      />
      <FieldSwitchList
        options={joinFieldSwitches}
        values={w.visibleFields as unknown as Record<string, boolean>}
        onChange={(key, on) => set({ visibleFields: { ...w.visibleFields, [key]: on } })}
      />
    </FieldGroup>
  );
}
