"use client";

// Controls of the heart effects, the brand showcase and the check-in cards.
import { Trash2 } from "lucide-react";
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { brandingFocusTextPlaceholders } from "@/lib/catalog/catalog-values";
import { brandingFocusMaxTexts } from "@/lib/catalog/rule-limits";
import { desktopApi } from "@/lib/desktop-api";
import type { AppStateDocument } from "@/lib/state/document";
import { absenConfirmTextMaxCharacters, absenGreetingTextMaxCharacters, brandingFocusFontFamilies } from "@/lib/state/limits";
import { clampBrandingFocusFontSize, clampLikeScatterAutoInterval, clampLikeScatterAutoLikeCount, sanitizeBrandingFocusText } from "@/lib/state/sanitize";
import { countCodePoints, cutCodePoints } from "@/lib/state/values";
import type { HeartWorking } from "@/lib/studio/alert-values";
import type { CheckInTexts } from "@/lib/studio/studio-flows";
import { velmoSupportUrl } from "@/lib/studio/studio-texts";
import { cn } from "@/lib/utils";
import { FieldGroup, NumberRow, SelectRow, TextRow } from "./dialog-fields";

export function HeartControls({ value: w, onChange }: { value: HeartWorking; onChange: (next: HeartWorking) => void }) {
  const auto = w.mode === "auto";
  return (
    <FieldGroup>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">Trigger Mode</span>
        <div className="flex gap-2" role="group" aria-label="Trigger Mode">
          {(
            [
              ["event", "Event"],
              ["auto", "Auto"],
            ] as const
          ).map(([mode, label]) => (
            <Button key={mode} type="button" size="sm" variant={w.mode === mode ? "default" : "outline"} aria-pressed={w.mode === mode} onClick={() => onChange({ ...w, mode })}>
              {label}
            </Button>
          ))}
        </div>
        <p className="text-xs text-muted-foreground">Event memakai like TikTok. Auto tampil terus berdasarkan timer tanpa menunggu event.</p>
      </div>
      <div className="grid gap-3 sm:grid-cols-2">
        <NumberRow
          label="Tampil setiap"
          value={w.interval}
          min={0.8}
          max={60}
          step={0.1}
          suffix="detik"
          disabled={!auto}
          onChange={(t) => onChange({ ...w, interval: clampLikeScatterAutoInterval(t === "" ? Number.NaN : Number(t)) })}
        />
        <NumberRow
          label="Jumlah Like"
          value={w.count}
          min={1}
          max={50}
          step={1}
          suffix="/50"
          disabled={!auto}
          onChange={(t) => onChange({ ...w, count: clampLikeScatterAutoLikeCount(t === "" ? Number.NaN : Number(t)) })}
        />
      </div>
    </FieldGroup>
  );
}

type Brand = AppStateDocument["brandingFocusOverlay"];

function openSupport() {
  if (desktopApi.isDesktop()) void desktopApi.openExternalUrl(velmoSupportUrl).catch(() => undefined);
  else window.open(velmoSupportUrl, "_blank", "noopener,noreferrer");
}

const fontOptions = brandingFocusFontFamilies.map((f) => ({ value: f.value, label: f.label }));

export function BrandControls({ value: w, onChange }: { value: Brand; onChange: (next: Brand) => void }) {
  const [asking, setAsking] = useState<number | undefined>(undefined);
  const set = (change: Partial<Brand>) => onChange({ ...w, ...change });
  const remove = (index: number) => set({ texts: w.texts.filter((_, i) => i !== index) });
  const tryRemove = (index: number) => {
    if (w.texts[index].trim().toLowerCase() === "follow @velmo") setAsking(index);
    else remove(index);
  };
  const answer = () => {
    openSupport();
    if (asking !== undefined) remove(asking);
    setAsking(undefined);
  };
  return (
    <>
      <FieldGroup>
        <div className="flex items-center justify-between gap-2">
          <h3 className="text-sm font-semibold">
            Branding Text List <span className="ml-2 rounded bg-accent px-2 py-0.5 text-xs text-accent-foreground">{`Max ${brandingFocusMaxTexts}`}</span>
          </h3>
          <Button type="button" size="sm" variant="outline" disabled={w.texts.length >= brandingFocusMaxTexts} onClick={() => set({ texts: [...w.texts, ""] })}>
            Tambah
          </Button>
        </div>
        <p className="text-xs text-muted-foreground">{`Text kosong tidak ikut antre. Minimal 1 item, maksimal ${brandingFocusMaxTexts} item, 25 karakter per item.`}</p>
        {w.texts.map((text, i) => (
          <div key={i} className="flex items-center gap-2">
            <Input
              aria-label={`Branding text ${i + 1}`}
              value={text}
              placeholder={brandingFocusTextPlaceholders[i] ?? `Branding text ${i + 1}`}
              onChange={(e) => set({ texts: w.texts.map((t, j) => (j === i ? sanitizeBrandingFocusText(e.target.value) : t)) })}
            />
            <span className="w-12 shrink-0 text-right text-xs text-muted-foreground">{`${countCodePoints(text)}/25`}</span>
            <Button type="button" size="icon" variant="ghost" aria-label={`Hapus branding text ${i + 1}`} disabled={w.texts.length <= 1} onClick={() => tryRemove(i)}>
              <Trash2 />
            </Button>
          </div>
        ))}
        {asking !== undefined ? (
          <div role="alertdialog" aria-label="Hapus Follow @velmo" className="flex flex-col gap-3 rounded-md border border-primary bg-accent p-3 text-sm">
            <p>
              Semua bisa dihapus koq, apa ga mau support dulu untuk follow{" "}
              <a href={velmoSupportUrl} target="_blank" rel="noopener noreferrer" className="font-semibold text-primary underline">
                Velmo
              </a>
              ?
            </p>
            <div className="flex gap-2">
              <Button type="button" size="sm" onClick={answer}>
                Yes
              </Button>
              <Button type="button" size="sm" variant="outline" onClick={answer}>
                No
              </Button>
            </div>
          </div>
        ) : null}
      </FieldGroup>
      <FieldGroup title="Font Settings">
        <div className="grid gap-3 sm:grid-cols-3">
          <SelectRow label="Font" value={w.fontFamily} options={fontOptions} onChange={(v) => set({ fontFamily: v })} />
          <NumberRow
            label="Size"
            value={w.fontSize}
            min={24}
            max={160}
            suffix="px"
            onChange={(t) => set({ fontSize: clampBrandingFocusFontSize(t === "" ? Number.NaN : Number(t)) })}
          />
          <div className="flex flex-col gap-2">
            <Label htmlFor="brand-font-color">Color</Label>
            <Input
              id="brand-font-color"
              type="color"
              className="p-1"
              value={/^#[0-9a-fA-F]{6}$/.test(w.fontColor) ? w.fontColor : "#ffffff"}
              onChange={(e) => set({ fontColor: e.target.value })}
            />
          </div>
        </div>
        <div className="flex gap-2" role="toolbar" aria-label="Font style toolbar">
          <Button type="button" size="sm" variant={w.bold ? "default" : "outline"} aria-pressed={w.bold} aria-label="Bold" onClick={() => set({ bold: !w.bold })}>
            <span className="font-bold">B</span>
          </Button>
          <Button type="button" size="sm" variant={w.italic ? "default" : "outline"} aria-pressed={w.italic} aria-label="Italic" onClick={() => set({ italic: !w.italic })}>
            <span className="italic">I</span>
          </Button>
        </div>
        <div className="grid gap-3 sm:grid-cols-2">
          <NumberRow label="Display" value={w.displaySeconds} min={0.8} max={30} step={0.1} onChange={(t) => set({ displaySeconds: Number(t) })} />
          <NumberRow label="Show" value={w.gapSeconds} min={0} max={10} step={0.05} onChange={(t) => set({ gapSeconds: Number(t) })} />
        </div>
      </FieldGroup>
    </>
  );
}

export function CheckInControls({ value: w, onChange }: { value: CheckInTexts; onChange: (next: CheckInTexts) => void }) {
  return (
    <FieldGroup className={cn("grid gap-3")}>
      <TextRow
        label="Teks Sapaan"
        value={w.greetingText}
        max={absenGreetingTextMaxCharacters}
        placeholder="Terima kasih!"
        onChange={(t) => onChange({ ...w, greetingText: cutCodePoints(t, absenGreetingTextMaxCharacters) })}
      />
      <TextRow
        label="Teks Konfirmasi"
        value={w.confirmText}
        max={absenConfirmTextMaxCharacters}
        placeholder="Sudah absen"
        onChange={(t) => onChange({ ...w, confirmText: cutCodePoints(t, absenConfirmTextMaxCharacters) })}
      />
    </FieldGroup>
  );
}
