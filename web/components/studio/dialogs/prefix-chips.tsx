"use client";

// The song-request prefixes as chips with a text field: Enter or a comma adds
// the typed text as a chip, pasted text with commas adds every part but the
// last, Backspace in an empty field removes the last chip, and leaving the
// field adds what is left in it.
import { X } from "lucide-react";
import { Input } from "@/components/ui/input";
import { commitPendingPrefix, takeCommaPrefixes } from "@/lib/song-requests/song-request-settings";

export function PrefixChips({
  chips,
  pending,
  onChange,
  disabled,
}: {
  chips: string[];
  pending: string;
  onChange: (chips: string[], pending: string) => void;
  disabled?: boolean;
}) {
  return (
    <div className="grid gap-2">
      <div className="flex flex-wrap items-center gap-1.5 rounded-md border border-input bg-background p-2">
        {chips.map((chip) => (
          <span key={chip} className="inline-flex items-center gap-1 rounded-full bg-accent px-2.5 py-1 text-xs font-bold text-accent-foreground">
            {chip}
            <button
              type="button"
              aria-label={`Hapus prefix ${chip}`}
              disabled={disabled}
              onClick={() => onChange(chips.filter((c) => c !== chip), pending)}
              className="rounded-full hover:text-foreground"
            >
              <X className="size-3" />
            </button>
          </span>
        ))}
        <Input
          aria-label="Prefix komentar"
          value={pending}
          disabled={disabled}
          placeholder={chips.length > 0 ? "Tambah…" : "Contoh: request"}
          className="h-7 min-w-[7rem] flex-1 border-0 px-1 py-0 focus-visible:ring-0 focus-visible:ring-offset-0"
          onChange={(e) => {
            const next = takeCommaPrefixes(chips, e.target.value);
            onChange(next.chips, next.pending);
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              onChange(commitPendingPrefix(chips, pending), "");
            } else if (e.key === "Backspace" && pending === "" && chips.length > 0) {
              e.preventDefault();
              onChange(chips.slice(0, -1), "");
            }
          }}
          onBlur={() => {
            if (pending.trim()) onChange(commitPendingPrefix(chips, pending), "");
          }}
        />
      </div>
      <p className="text-[11px] text-muted-foreground">Tekan Enter atau koma untuk menambah chip.</p>
    </div>
  );
}
