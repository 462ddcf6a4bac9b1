"use client";

// The sound search over the sound alert dialog: search the public sound
// service, preview a result, select it for the rule.
import { X } from "lucide-react";
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import type { SoundAlertSound } from "@/lib/notif-sound/sound-alert-rules";
import { searchSounds } from "@/lib/studio-dialogs/sound-alerts";

export interface SoundPickerProps {
  playingId: string | undefined;
  onPlay: (sound: SoundAlertSound) => void;
  onSelect: (sound: SoundAlertSound) => void;
  onClose: () => void;
  /** The dialog's status message, shared with its previews. */
  message: string;
  setMessage: (text: string) => void;
}

export function SoundPicker({ playingId, onPlay, onSelect, onClose, message, setMessage }: SoundPickerProps) {
  const [query, setQuery] = useState("notification");
  const [results, setResults] = useState<SoundAlertSound[]>([]);
  const [searching, setSearching] = useState(false);

  const search = async () => {
    if (!query.trim()) {
      setMessage("Isi kata kunci sound dulu.");
      return;
    }
    setSearching(true);
    setMessage("");
    try {
      const found = await searchSounds(query);
      setResults(found);
      if (found.length === 0) setMessage("Sound tidak ditemukan.");
    } catch (error) {
      setMessage(error instanceof Error && error.message ? error.message : "Gagal mencari sound.");
    } finally {
      setSearching(false);
    }
  };

  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/70 p-4" data-sound-picker="">
      <div role="dialog" aria-modal="true" aria-label="Select Sound" className="w-full max-w-lg rounded-xl border border-border bg-card p-5 shadow-2xl">
        <div className="flex items-center justify-between">
          <h3 className="text-lg font-bold">Select Sound</h3>
          <button
            type="button"
            aria-label="Close sound search"
            onClick={onClose}
            className="inline-flex size-9 items-center justify-center rounded-md border border-border hover:bg-accent"
          >
            <X className="size-4" aria-hidden />
          </button>
        </div>
        <form
          className="mt-4 flex gap-2"
          onSubmit={(e) => {
            e.preventDefault();
            void search();
          }}
        >
          <Input
            aria-label="Cari sound"
            value={query}
            placeholder="Cari sound, misal: wow, bell, laugh"
            onChange={(e) => setQuery(e.target.value)}
          />
          <Button type="submit" disabled={searching}>
            {searching ? "SEARCH..." : "SEARCH"}
          </Button>
        </form>
        <ul className="mt-4 max-h-72 space-y-2 overflow-y-auto" aria-label="Hasil sound">
          {results.map((sound) => (
            <li key={sound.id} className="flex items-center gap-2 rounded-md border border-border px-3 py-2">
              <span className="min-w-0 flex-1 truncate text-sm font-semibold">{sound.title}</span>
              <Button type="button" size="sm" variant="outline" onClick={() => onPlay(sound)}>
                {playingId === sound.id ? "Playing" : "Play"}
              </Button>
              <Button type="button" size="sm" onClick={() => onSelect(sound)}>
                Select
              </Button>
            </li>
          ))}
        </ul>
        <p className="mt-3 text-xs text-muted-foreground" role="status">
          {message || "Klik Play untuk preview. Preview sebelumnya otomatis berhenti."}
        </p>
      </div>
    </div>
  );
}
