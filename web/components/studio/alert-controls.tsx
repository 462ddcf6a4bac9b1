"use client";

// Controls of the follow notice, the like notification and the gift
// showcase in the theme dialog.
import { Button } from "@/components/ui/button";
import { followerFieldSwitches, likeAlertConfettiStyleLabels } from "@/lib/catalog/editor-options";
import { followerAlertAnimations, likeAlertHeadlineMaxCharacters } from "@/lib/state/limits";
import type { AppStateDocument } from "@/lib/state/document";
import { clampLikeAlertDisplaySeconds, sanitizeLikeAlertHeadlineInput } from "@/lib/state/sanitize";
import { followerMessageInput, type LikeAlertWorking } from "@/lib/studio/alert-values";
import type { GiftShowcaseRolesConfig } from "@/lib/gift-rules/gift-showcase-roles";
import { FieldGroup, FieldSwitchList, NumberRow, SelectRow, SwitchRow, TextRow } from "./dialog-fields";

type Follower = AppStateDocument["followerAlertOverlay"];

const animationLabels: Record<string, string> = {
  "slide-right": "Slide Right",
  "slide-up": "Slide Up",
  "fade-in": "Fade In",
  pop: "Pop",
  scatter: "Scatter",
};
const followerAnimations = followerAlertAnimations.map((value) => ({ value, label: animationLabels[value] }));

export function FollowerControls({ value: w, onChange }: { value: Follower; onChange: (next: Follower) => void }) {
  const set = (change: Partial<Follower>) => onChange({ ...w, ...change });
  return (
    <FieldGroup>
      <div className="grid gap-3 sm:grid-cols-3">
        <SelectRow label="Animasi" value={w.animation} options={followerAnimations} onChange={(v) => set({ animation: v })} />
        <NumberRow label="Durasi" value={w.displaySeconds} min={1} max={30} step={0.1} onChange={(t) => set({ displaySeconds: Number(t) })} />
        <NumberRow label="Font Size" value={w.fontSize} min={12} max={42} onChange={(t) => set({ fontSize: Number(t) })} />
      </div>
      <TextRow label="Message" value={w.messageText} max={48} placeholder="Terima kasih telah mengikuti!" onChange={(t) => set({ messageText: followerMessageInput(t) })} />
      <FieldSwitchList
        options={followerFieldSwitches}
        values={w.visibleFields as unknown as Record<string, boolean>}
        onChange={(key, on) => set({ visibleFields: { ...w.visibleFields, [key]: on } })}
      />
    </FieldGroup>
  );
}

export function LikeAlertSettings({ value: w, onChange }: { value: LikeAlertWorking; onChange: (next: LikeAlertWorking) => void }) {
  const set = (change: Partial<LikeAlertWorking>) => onChange({ ...w, ...change });
  return (
    <FieldGroup title="Setting">
      <TextRow
        label="Text Notifikasi"
        value={w.headlineText}
        max={likeAlertHeadlineMaxCharacters}
        placeholder="Terima kasih"
        onChange={(t) => set({ headlineText: sanitizeLikeAlertHeadlineInput(t) })}
      />
      <div className="grid gap-3 sm:grid-cols-2">
        <NumberRow
          label="Durasi Tampil"
          value={w.displaySeconds}
          min={1}
          max={30}
          step={0.1}
          suffix="detik"
          onChange={(t) => set({ displaySeconds: clampLikeAlertDisplaySeconds(t === "" ? Number.NaN : Number(t)) })}
        />
        <SelectRow
          label="Bentuk Confetti"
          value={w.confettiStyle}
          options={likeAlertConfettiStyleLabels}
          disabled={!w.showConfetti}
          onChange={(v) => set({ confettiStyle: v })}
        />
      </div>
      <SwitchRow label="Show Confetti" checked={w.showConfetti} onChange={(on) => set({ showConfetti: on })} />
      <p className="text-xs text-muted-foreground">
        Confetti selalu berbentuk hati (bukan particle warna-warni). Kalau Show Confetti dimatikan, efeknya hilang total. Kalau alert baru masuk, alert
        aktif langsung keluar lalu diganti data terbaru.
      </p>
    </FieldGroup>
  );
}

export function LikeAlertRulesEntry({ value: w, onOpen }: { value: LikeAlertWorking; onOpen: () => void }) {
  return (
    <FieldGroup title="Achievement Rules">
      <p className="text-xs text-muted-foreground">
        Template yang muncul otomatis berganti sesuai jumlah like yang dikumpulkan seorang penonton di sesi live ini - contohnya 100 like munculin
        template Soft Card, terus 500 like ganti ke template Pop Confetti. Sudah ada rule bawaan, jadi kalau tidak diutak-atik pun overlay ini tetap
        langsung jalan.
      </p>
      <Button type="button" variant="outline" onClick={onOpen}>
        {`Atur Rule (${w.milestones.length}${w.enabled ? " aktif)" : " nonaktif)"}`}
      </Button>
    </FieldGroup>
  );
}

export function GiftRolesEntry({ roles, onOpen }: { roles: GiftShowcaseRolesConfig; onOpen: () => void }) {
  const label = roles.enabled && roles.rules.length > 0 ? `Atur Role (${roles.rules.length} aktif)` : "Atur Role Gift Showcase";
  return (
    <FieldGroup title="Gift Showcase Roles">
      <p className="text-xs text-muted-foreground">
        Overlay bisa gonta-ganti sendiri sesuai nilai koin gift yang masuk - contohnya gift 1-10 koin munculin overlay A, terus 10-50 koin ganti ke
        overlay B. Kalau ada rentang yang ketumpuk, role yang paling bawah di daftar yang menang. Kalau belum di-set atau lagi off, semua gift bakal
        pakai overlay yang sama, yaitu tema yang dipilih di sebelah kiri.
      </p>
      <Button type="button" variant="outline" onClick={onOpen}>
        {label}
      </Button>
    </FieldGroup>
  );
}
