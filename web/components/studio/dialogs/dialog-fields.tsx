"use client";

// Labelled form rows of the studio's dialogs, built on the standard controls.
import { cloneElement, useId, useState, type ReactElement, type ReactNode } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { Select } from "@/components/ui/select";
import { Switch } from "@/components/ui/switch";
import { cn } from "@/lib/utils";

function Row({ id, label, className, children }: { id: string; label: ReactNode; className?: string; children: ReactNode }) {
  return (
    <div className={cn("flex flex-col gap-1.5", className)}>
      <Label htmlFor={id} className="text-xs font-semibold text-muted-foreground">
        {label}
      </Label>
      {children}
    </div>
  );
}

export function TextField({
  label,
  value,
  placeholder,
  onChange,
  className,
}: {
  label: ReactNode;
  value: string;
  placeholder?: string;
  onChange: (value: string) => void;
  className?: string;
}) {
  const id = useId();
  return (
    <Row id={id} label={label} className={className}>
      <Input id={id} value={value} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} />
    </Row>
  );
}

/**
 * A number field. While it has the focus it shows what is typed; every
 * keystroke hands the typed text to `onChange`, which stores the clamped
 * number, shown once the field is left.
 */
export function NumberField({
  label,
  value,
  min,
  max,
  step,
  onChange,
  className,
}: {
  label: ReactNode;
  value: number;
  min?: number;
  max?: number;
  step?: number;
  onChange: (typed: string) => void;
  className?: string;
}) {
  const id = useId();
  const [draft, setDraft] = useState<string | undefined>(undefined);
  return (
    <Row id={id} label={label} className={className}>
      <Input
        id={id}
        type="number"
        inputMode="decimal"
        min={min}
        max={max}
        step={step}
        value={draft ?? String(value)}
        onFocus={() => setDraft(String(value))}
        onBlur={() => setDraft(undefined)}
        onChange={(e) => {
          setDraft(e.target.value);
          onChange(e.target.value);
        }}
      />
    </Row>
  );
}

export function SelectField<T extends string>({
  label,
  value,
  options,
  onChange,
  className,
}: {
  label: ReactNode;
  value: T;
  options: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
  className?: string;
}) {
  const id = useId();
  return (
    <Row id={id} label={label} className={className}>
      <Select id={id} value={value} onChange={(e) => onChange(e.target.value as T)}>
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </Select>
    </Row>
  );
}

/** A switch with its label beside it. */
export function SwitchField({
  label,
  checked,
  onChange,
  disabled,
  className,
}: {
  label: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  className?: string;
}) {
  const id = useId();
  return (
    <div className={cn("flex items-center justify-between gap-3", className)}>
      <Label htmlFor={id} className="text-sm">
        {label}
      </Label>
      <Switch id={id} checked={checked} disabled={disabled} onCheckedChange={onChange} />
    </div>
  );
}

/** A range slider with its label and the shown value. */
export function SliderField({
  label,
  shown,
  value,
  min,
  max,
  step,
  onChange,
  className,
}: {
  label: ReactNode;
  shown?: ReactNode;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
  className?: string;
}) {
  const id = useId();
  return (
    <div className={cn("flex flex-col gap-1.5", className)}>
      <div className="flex items-center justify-between">
        <Label htmlFor={id} className="text-xs font-semibold text-muted-foreground">
          {label}
        </Label>
        {shown !== undefined ? <span className="text-xs font-semibold tabular-nums">{shown}</span> : null}
      </div>
      <input
        id={id}
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(e) => onChange(Number(e.target.value))}
        className="w-full accent-primary"
      />
    </div>
  );
}

/** A read-only address with its copy button. */
export function AddressField({
  label,
  address,
  copyLabel,
  onCopy,
}: {
  label: ReactNode;
  address: string;
  copyLabel: string;
  onCopy: () => void;
}) {
  const id = useId();
  return (
    <Row id={id} label={label}>
      <div className="flex gap-2">
        <Input id={id} readOnly value={address} className="font-mono text-xs" onFocus={(e) => e.currentTarget.select()} />
        <Button type="button" onClick={onCopy} className="shrink-0">
          {copyLabel}
        </Button>
      </div>
    </Row>
  );
}

/** A label over any one control (tied to it by id), with an optional hint under it. */
export function ControlField({ label, hint, children }: { label: ReactNode; hint?: ReactNode; children: ReactElement<{ id?: string }> }) {
  const ownId = useId();
  const id = children.props.id ?? ownId;
  return (
    <Row id={id} label={label}>
      {cloneElement(children, { id })}
      {hint ? <p className="text-[11px] leading-snug text-muted-foreground">{hint}</p> : null}
    </Row>
  );
}

export type ChoiceOption = string | { value: string; label: string };

/** A select over plain values or value-label pairs, with an optional empty first entry. */
export function ChoiceSelect({
  id,
  value,
  options,
  onChange,
  empty,
  disabled,
}: {
  id?: string;
  value: string;
  options: readonly ChoiceOption[];
  onChange: (value: string) => void;
  empty?: string;
  disabled?: boolean;
}) {
  return (
    <Select id={id} value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)}>
      {empty !== undefined ? <option value="">{empty}</option> : null}
      {options.map((o) => {
        const { value: v, label } = typeof o === "string" ? { value: o, label: o } : o;
        return (
          <option key={v} value={v}>
            {label}
          </option>
        );
      })}
    </Select>
  );
}
