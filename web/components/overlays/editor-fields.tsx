"use client";

// The overlays page's form rows: white editor sections with labelled
// controls. The standard controls get the light look of these sections.
import { useId, useState, type ReactNode } from "react";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { Select } from "@/components/ui/select";
import { Switch } from "@/components/ui/switch";
import type { FieldLabel } from "@/lib/state/limits";
import { numberFieldValue } from "@/lib/overlays-page/overlay-edits";
import { cn } from "@/lib/utils";

export const lightField = "border-[#dfe5df] bg-white text-[#17201b] placeholder:text-[#64736b] focus-visible:ring-offset-white";
export const lightOutline = "border-[#dfe5df] bg-white text-[#17201b] hover:bg-[#eef3ee] hover:text-[#17201b]";
export const lightSwitch = "data-[state=unchecked]:bg-[#cfd8cf] focus-visible:ring-offset-white";
export const hintText = "text-xs text-[#64736b]";

export function EditorSection({ title, className, children }: { title?: string; className?: string; children: ReactNode }) {
  return (
    <section className={cn("rounded-lg border border-[#dfe5df] bg-white p-5 text-[#17201b]", className)}>
      {title ? <h3 className="mb-4 text-base font-semibold">{title}</h3> : null}
      {children}
    </section>
  );
}

function Row({ id, label, hint, children }: { id: string; label: string; hint?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>{label}</Label>
      {children}
      {hint ? <p className={hintText}>{hint}</p> : null}
    </div>
  );
}

export function SelectField({
  label,
  value,
  options,
  hint,
  onChange,
}: {
  label: string;
  value: string;
  options: readonly { value: string; label: string }[];
  hint?: string;
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <Row id={id} label={label} hint={hint}>
      <Select id={id} className={lightField} value={value} onChange={(e) => onChange(e.target.value)}>
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </Select>
    </Row>
  );
}

/** A number field: the typed text is stored as the number it reads as (an emptied field as 0). */
export function NumberField({
  label,
  value,
  min,
  max,
  step,
  hint,
  onChange,
}: {
  label: string;
  value: unknown;
  min?: number;
  max?: number;
  step?: number;
  hint?: string;
  onChange: (value: number) => void;
}) {
  const id = useId();
  const shown = typeof value === "number" && Number.isFinite(value) ? value : "";
  return (
    <Row id={id} label={label} hint={hint}>
      <Input
        id={id}
        type="number"
        className={lightField}
        value={shown}
        min={min}
        max={max}
        step={step}
        onChange={(e) => onChange(numberFieldValue(e.target.value))}
      />
    </Row>
  );
}

/**
 * A number field whose stored value is clamped: while it has the focus it
 * shows what is typed (so "1920" can be typed through "1"), afterwards the
 * stored value.
 */
export function ClampedNumberInput({
  label,
  value,
  min,
  max,
  step,
  clamp,
  onChange,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  clamp: (text: string) => number;
  onChange: (value: number) => void;
}) {
  const [draft, setDraft] = useState<string | undefined>(undefined);
  return (
    <Input
      type="number"
      aria-label={label}
      className={lightField}
      value={draft ?? value}
      min={min}
      max={max}
      step={step}
      onChange={(e) => {
        setDraft(e.target.value);
        onChange(clamp(e.target.value));
      }}
      onBlur={() => setDraft(undefined)}
    />
  );
}

export function TextField({ label, value, hint, onChange }: { label: string; value: string; hint?: string; onChange: (value: string) => void }) {
  const id = useId();
  return (
    <Row id={id} label={label} hint={hint}>
      <Input id={id} className={lightField} value={value} onChange={(e) => onChange(e.target.value)} />
    </Row>
  );
}

export function ColorField({ label, value, onChange }: { label: string; value: string; onChange: (value: string) => void }) {
  const id = useId();
  return (
    <Row id={id} label={label}>
      <Input id={id} type="color" className={cn(lightField, "h-10 w-20 p-1")} value={value} onChange={(e) => onChange(e.target.value)} />
    </Row>
  );
}

export function SwitchField({ label, checked, onChange }: { label: string; checked: boolean; onChange: (on: boolean) => void }) {
  const id = useId();
  return (
    <div className="flex items-center justify-between gap-3">
      <Label htmlFor={id}>{label}</Label>
      <Switch id={id} className={lightSwitch} checked={checked} onCheckedChange={onChange} />
    </div>
  );
}

/** The field switches: label, template placeholder and a switch per field. */
export function FieldSwitches({
  title,
  labels,
  visible,
  onChange,
}: {
  title: string;
  labels: readonly FieldLabel[];
  visible: Partial<Record<FieldLabel["key"], boolean>>;
  onChange: (key: FieldLabel["key"], on: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2" role="group" aria-labelledby={id}>
      <p id={id} className="text-sm font-medium">
        {title}
      </p>
      {labels.map((field) => (
        <div key={field.key} className="flex items-center justify-between gap-3 rounded-md border border-[#dfe5df] px-3 py-2">
          <div className="min-w-0">
            <p className="text-sm font-medium">{field.label}</p>
            <p className={cn(hintText, "font-mono")}>{field.token}</p>
          </div>
          <Switch
            aria-label={field.label}
            className={lightSwitch}
            checked={visible[field.key] === true}
            onCheckedChange={(on) => onChange(field.key, on)}
          />
        </div>
      ))}
    </div>
  );
}
