"use client";

// How to connect a Groq key: a modal over the song-request dialog, closed by
// its close button or a click on its backdrop.
import { X } from "lucide-react";
import { Button } from "@/components/ui/button";
import { groqConsoleKeysUrl, groqKeyPrefix } from "@/lib/song-requests/song-request-settings";

const steps = [
  "Buka Groq Console dan buat API key.",
  `Copy API key (diawali ${groqKeyPrefix}) lalu paste ke kolom Groq BYOK.`,
  "Klik Test Key, aktifkan Smart AI, lalu Save.",
];

export function GroqTutorial({ onClose }: { onClose: () => void }) {
  return (
    <div className="fixed inset-0 z-[70] flex items-center justify-center bg-black/60 p-4" onClick={onClose} data-testid="groq-tutorial-backdrop">
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Hubungkan Groq BYOK"
        className="w-full max-w-md rounded-2xl border border-border bg-card p-5 text-card-foreground shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start justify-between gap-3">
          <div>
            <h3 className="text-lg font-black">Hubungkan Groq BYOK</h3>
            <p className="text-sm text-muted-foreground">Aktifkan Smart AI untuk mengenali request lagu tanpa prefix.</p>
          </div>
          <button type="button" aria-label="Tutup tutorial Groq" onClick={onClose} className="rounded-lg p-1.5 text-muted-foreground hover:bg-secondary">
            <X className="size-4" />
          </button>
        </div>
        <p className="mt-3 text-xs text-muted-foreground">
          Groq hanya mengecek apakah komentar tanpa &quot;request/req&quot; adalah judul lagu. Hasil AI masuk ke &quot;Kandidat&quot; dan tetap perlu
          konfirmasi host.
        </p>
        <ol className="mt-4 grid gap-2">
          {steps.map((step, i) => (
            <li key={step} className="flex gap-3 text-sm">
              <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary text-xs font-black text-primary-foreground">{i + 1}</span>
              <span>{step}</span>
            </li>
          ))}
        </ol>
        <p className="mt-4 text-xs text-muted-foreground">API key disimpan terenkripsi hanya di perangkat ini.</p>
        <Button type="button" className="mt-4 w-full" onClick={() => window.open(groqConsoleKeysUrl, "_blank", "noopener,noreferrer")}>
          Open Groq BYOK
        </Button>
      </div>
    </div>
  );
}
