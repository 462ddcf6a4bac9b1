"use client";

// The join tab's main column: the welcome alert's settings and bubble style.
import { Button } from "@/components/ui/button";
import { Label } from "@/components/ui/label";
import {
  canvasPresets,
  canvasSizeValue,
  infoTextValue,
  withJoinField,
  withMember,
  type JoinFieldKey,
  type JoinOverlaySettings,
} from "@/lib/overlays-page/overlay-edits";
import { joinAnimations, joinCanvasListSizeMax, joinCanvasListSizeMin, joinFieldLabels } from "@/lib/state/limits";
import { sanitizeBuiltInJoinAnimation } from "@/lib/state/sanitize";
import type { JsonObject } from "@/lib/state/values";
import { joinTemplates } from "@/lib/themes/catalogs";
import { ClampedNumberInput, EditorSection, FieldSwitches, NumberField, SelectField, TextField, hintText, lightOutline } from "./editor-fields";

type Edit = (change: (join: JsonObject) => JsonObject) => void;

const templateOptions = joinTemplates.map((t) => ({ value: t.id, label: t.name }));
const animationOptions = joinAnimations.map((id) => ({ value: id, label: id }));

export function JoinOverlayEditor({ view, edit }: { view: JoinOverlaySettings; edit: Edit }) {
  const set = (member: keyof JoinOverlaySettings) => (value: unknown) => edit((join) => withMember(join, member, value));
  const animation = sanitizeBuiltInJoinAnimation(view.animation);
  return (
    <div className="grid gap-5 lg:grid-cols-2">
      <EditorSection title="Join Settings">
        <div className="flex flex-col gap-4">
          <SelectField
            label="Template"
            value={view.templateId}
            options={templateOptions}
            hint={joinTemplates.find((t) => t.id === view.templateId)?.description}
            onChange={set("templateId")}
          />
          <NumberField
            label="Particle Duration"
            value={view.particleDurationSeconds}
            min={2}
            max={12}
            hint="Lama satu bubble hidup, dari muncul, melayang, fade, sampai hilang."
            onChange={set("particleDurationSeconds")}
          />
          <SelectField label="Animation" value={animation} options={animationOptions} onChange={(v) => set("animation")(sanitizeBuiltInJoinAnimation(v))} />
          <NumberField label="Max Particles" value={view.maxParticles} min={6} max={120} onChange={set("maxParticles")} />
          <div className="flex flex-col gap-2" role="group" aria-label="Canvas List">
            <Label>Canvas List</Label>
            <div className="flex flex-wrap gap-2">
              {canvasPresets.map((preset) => (
                <Button
                  key={preset.label}
                  type="button"
                  size="sm"
                  variant="outline"
                  className={lightOutline}
                  onClick={() => edit((join) => ({ ...join, canvasListWidth: preset.width, canvasListHeight: preset.height }))}
                >
                  {preset.label}
                </Button>
              ))}
            </div>
            <div className="grid grid-cols-2 gap-2">
              {(["canvasListWidth", "canvasListHeight"] as const).map((member) => (
                <ClampedNumberInput
                  key={member}
                  label={member === "canvasListWidth" ? "Canvas width" : "Canvas height"}
                  value={view[member]}
                  min={joinCanvasListSizeMin}
                  max={joinCanvasListSizeMax}
                  step={8}
                  clamp={(text) => canvasSizeValue(member, text)}
                  onChange={set(member)}
                />
              ))}
            </div>
            <p className={hintText}>Area random untuk mode List/Multi di OBS.</p>
          </div>
          <TextField label="Info Text" value={view.statusText} onChange={(text) => set("statusText")(infoTextValue(text))} />
        </div>
      </EditorSection>
      <EditorSection title="Bubble Style">
        <div className="flex flex-col gap-4">
          <NumberField label="Font Size" value={view.fontSize} min={10} max={36} onChange={set("fontSize")} />
          <FieldSwitches
            title="Join Fields"
            labels={joinFieldLabels}
            visible={view.visibleFields}
            onChange={(key, on) => edit((join) => withJoinField(join, view, key as JoinFieldKey, on))}
          />
        </div>
      </EditorSection>
    </div>
  );
}
