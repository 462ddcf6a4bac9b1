"use client";

// A contestant's country: a button with the flag, name and code that opens a
// searchable list of the game's country presets.
import { useEffect, useRef, useState } from "react";
import { Input } from "@/components/ui/input";
import type { GameCountryPreset } from "@/lib/game/countries";
import { getGameFlagUrl } from "@/lib/game/game-settings";
import { filterGameCountries } from "@/lib/studio-dialogs/game-editor";
import { cn } from "@/lib/utils";

/** A country's flag from the carried pictures; its letters when there is no picture. */
export function GameFlag({ code, name, className }: { code: string; name: string; className?: string }) {
  const src = getGameFlagUrl(code);
  const [failed, setFailed] = useState<string | undefined>(undefined);
  const box = cn("inline-flex shrink-0 items-center justify-center overflow-hidden rounded-sm bg-secondary", className);
  if (!src || failed === src) {
    return (
      <span className={cn(box, "text-[10px] font-bold")} aria-label={`Bendera ${name}`} role="img">
        {code.slice(0, 2)}
      </span>
    );
  }
  return <img src={src} alt={`Bendera ${name}`} loading="lazy" className={cn(box, "object-cover")} onError={() => setFailed(src)} />;
}

export function GameCountryPicker({
  sideLabel,
  code,
  name,
  onPick,
}: {
  sideLabel: string;
  code: string;
  name: string;
  onPick: (preset: GameCountryPreset) => void;
}) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const field = useRef<HTMLInputElement | null>(null);
  useEffect(() => {
    if (open) field.current?.focus();
  }, [open]);
  const close = () => {
    setOpen(false);
    setSearch("");
  };
  const shown = open ? filterGameCountries(search) : [];

  return (
    <div className={cn("relative", open && "z-40")}>
      <button
        type="button"
        aria-expanded={open}
        onClick={() => (open ? close() : setOpen(true))}
        className="flex h-10 w-full items-center gap-2 rounded-md border border-input bg-background px-3 text-left text-sm"
      >
        <GameFlag code={code} name={name} className="h-4 w-6" />
        <span className="min-w-0 flex-1 truncate">{name}</span>
        <span className="text-xs text-muted-foreground">{code}</span>
      </button>
      {open ? (
        <div
          role="dialog"
          aria-label={`Pilih negara untuk ${sideLabel}`}
          className="absolute inset-x-0 top-11 flex max-h-72 flex-col overflow-hidden rounded-md border border-border bg-popover shadow-2xl"
        >
          <div className="border-b border-border p-2">
            <Input
              ref={field}
              value={search}
              placeholder="Cari negara atau kode..."
              aria-label="Cari negara atau kode..."
              onChange={(e) => setSearch(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Escape") {
                  e.stopPropagation();
                  close();
                }
              }}
            />
          </div>
          <ul className="min-h-0 flex-1 overflow-y-auto p-1" role="listbox">
            {shown.length === 0 ? (
              <li className="p-3 text-center text-sm text-muted-foreground">{`Negara "${search}" tidak ditemukan.`}</li>
            ) : (
              shown.map((preset) => (
                <li key={preset.code} role="option" aria-selected={preset.code === code}>
                  <button
                    type="button"
                    onClick={() => {
                      onPick(preset);
                      close();
                    }}
                    className={cn(
                      "flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-sm hover:bg-secondary",
                      preset.code === code && "bg-accent text-accent-foreground",
                    )}
                  >
                    <GameFlag code={preset.code} name={preset.name} className="h-4 w-6" />
                    <span className="min-w-0 flex-1 truncate">{preset.name}</span>
                    <span className="text-xs text-muted-foreground">{preset.code}</span>
                  </button>
                </li>
              ))
            )}
          </ul>
        </div>
      ) : null}
    </div>
  );
}
