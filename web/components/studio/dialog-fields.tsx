"use client";

// Labelled form rows of the studio's dialogs, built from the standard controls.
import { useId, type ReactNode } from "react";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { Select } from "@/components/ui/select";
import { Switch } from "@/components/ui/switch";
import { cn } from "@/lib/utils";

export function FieldGroup({ title, children, className }: { title?: string; children: ReactNode; className?: string }) {
  return (
    <section className={cn("flex flex-col gap-3 rounded-lg border border-border bg-background/40 p-4", className)}>
      {title ? <h3 className="text-sm font-semibold">{title}</h3> : null}
      {children}
    </section>
  );
}

export function SelectRow({
  label,
  value,
  options,
  disabled,
  onChange,
}: {
  label: string;
  value: string;
  options: readonly { value: string; label: string }[];
  disabled?: boolean;
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>{label}</Label>
      <Select id={id} value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)}>
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </Select>
    </div>
  );
}

/** A number field that hands on the typed text; the caller clamps. */
export function NumberRow({
  label,
  value,
  min,
  max,
  step,
  suffix,
  disabled,
  onChange,
}: {
  label: string;
  value: number | string;
  min?: number;
  max?: number;
  step?: number;
  suffix?: string;
  disabled?: boolean;
  onChange: (text: string) => void;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>{label}</Label>
      <div className="flex items-center gap-2">
        <Input id={id} type="number" value={value} min={min} max={max} step={step} disabled={disabled} onChange={(e) => onChange(e.target.value)} />
        {suffix ? <span className="shrink-0 text-sm text-muted-foreground">{suffix}</span> : null}
      </div>
    </div>
  );
}

export function SwitchRow({
  label,
  checked,
  disabled,
  caption,
  onChange,
}: {
  label: string;
  checked: boolean;
  disabled?: boolean;
  caption?: string;
  onChange: (on: boolean) => void;
}) {
  return (
    <div className="flex items-center justify-between gap-3">
      <span className="text-sm font-medium">{label}</span>
      <span className="flex items-center gap-2">
        {caption ? <span className="text-xs text-muted-foreground">{caption}</span> : null}
        <Switch aria-label={label} checked={checked} disabled={disabled} onCheckedChange={onChange} />
      </span>
    </div>
  );
}

/** A text field with a length counter "n/max". */
export function TextRow({
  label,
  value,
  max,
  placeholder,
  count,
  onChange,
}: {
  label: string;
  value: string;
  max: number;
  placeholder?: string;
  count?: number;
  onChange: (text: string) => void;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <Label htmlFor={id}>{label}</Label>
        <span className="text-xs text-muted-foreground">
          {count ?? [...value].length}/{max}
        </span>
      </div>
      <Input id={id} value={value} placeholder={placeholder} maxLength={max * 2} onChange={(e) => onChange(e.target.value)} />
    </div>
  );
}

/** Switches for visible fields: on unless the value is false. */
export function FieldSwitchList({
  options,
  values,
  onChange,
}: {
  options: readonly { value: string; label: string }[];
  values: Record<string, boolean | undefined>;
  onChange: (key: string, on: boolean) => void;
}) {
  return (
    <div className="grid gap-3 sm:grid-cols-2">
      {options.map((o) => (
        <SwitchRow key={o.value} label={o.label} checked={values[o.value] !== false} onChange={(on) => onChange(o.value, on)} />
      ))}
    </div>
  );
}
