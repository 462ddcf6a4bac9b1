"use client";

// A field that captures a key combination instead of text: every key but
// Escape is kept from the page, Backspace or Delete clears, a lone modifier
// changes nothing.
import type { KeyboardEvent } from "react";
import { Input } from "@/components/ui/input";
import { hotkeyFromKeyDown } from "@/lib/automation/automation-form";

export function HotkeyField({ value, onChange, id }: { value: string; onChange: (hotkey: string) => void; id?: string }) {
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Escape") {
      event.currentTarget.blur();
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    const next = hotkeyFromKeyDown(event);
    if (next !== undefined) onChange(next);
  };
  return <Input id={id} value={value} readOnly onKeyDown={onKeyDown} placeholder="Tekan kombinasi tombol..." className="font-mono" />;
}
