"use client";

// The gift stage's rules dialog: pick a catalog gift, switch on one or more
// stage actions for it, and keep the list. Nothing is written to the
// document here; the list goes back to the gift stage dialog.
import { Pencil, RefreshCw, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { Button } from "@/components/ui/button";
import { GiftPicker } from "@/components/ui/gift-picker";
import { Switch } from "@/components/ui/switch";
import { createGiftStageGiftRule } from "@/lib/gift-rules/gift-stage-rules";
import { giftStageActionIds, giftStageActionLabels, type GiftStageGiftRule } from "@/lib/state/document";
import { loadGiftCatalog, type GiftCatalogEntry } from "@/lib/studio-dialogs/gift-catalog";
import {
  findStageRuleGift,
  firstDraft,
  listWithRule,
  missingGiftNote,
  ruleWithGift,
  stageActionsLine,
  toggleStageAction,
} from "@/lib/studio-dialogs/gift-stage-editor";
import { cn } from "@/lib/utils";
import { DialogFrame } from "./dialog-frame";

export function GiftStageRulesDialog({
  rules: given,
  onSave,
  onClose,
}: {
  rules: readonly GiftStageGiftRule[];
  onSave: (rules: GiftStageGiftRule[]) => void;
  onClose: () => void;
}) {
  const [enabled, setEnabled] = useState(true);
  const [rules, setRules] = useState<GiftStageGiftRule[]>(() => given.map((r) => ({ ...r })));
  const [editor, setEditor] = useState(() => firstDraft(given));
  const [catalog, setCatalog] = useState<GiftCatalogEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);

  const fetchCatalog = useCallback(() => {
    loadGiftCatalog().then(
      (gifts) => {
        setCatalog(gifts);
        setLoadFailed(false);
        setLoading(false);
      },
      () => {
        setCatalog([]);
        setLoadFailed(true);
        setLoading(false);
      },
    );
  }, []);
  useEffect(() => fetchCatalog(), [fetchCatalog]);
  const reload = () => {
    setLoading(true);
    fetchCatalog();
  };

  const { draft, editing } = editor;
  const found = findStageRuleGift(catalog, draft);
  const resetEditor = (list: readonly GiftStageGiftRule[]) => setEditor({ draft: createGiftStageGiftRule(list.length), editing: false });

  return (
    <DialogFrame
      name="gift-stage-rules"
      title="Gift Stage Rules"
      subtitle="Pilih gift lalu aktifkan satu atau beberapa aksi cinematic untuk gift tersebut."
      closeLabel="Tutup Gift Stage Rules"
      onClose={onClose}
      className="z-[60] max-w-4xl"
      headerEnd={
        <label className="flex items-center gap-2 self-center text-xs font-semibold">
          {enabled ? "Aktifkan Rule" : "Nonaktifkan Rule"}
          <Switch checked={enabled} onCheckedChange={setEnabled} aria-label={enabled ? "Aktifkan Rule" : "Nonaktifkan Rule"} />
        </label>
      }
    >
      <fieldset disabled={!enabled} className={cn("grid gap-4 md:grid-cols-2", !enabled && "opacity-50")}>
        <div className="space-y-3 rounded-lg border border-border p-4">
          <div className="flex items-center justify-between">
            <h3 className="text-sm font-bold">{editing ? "Edit Rule" : "Rule Baru"}</h3>
            {editing ? (
              <Button type="button" size="sm" variant="ghost" onClick={() => resetEditor(rules)}>
                Batal Edit
              </Button>
            ) : null}
          </div>
          <div className="flex items-center justify-between">
            <span className="text-xs font-semibold text-muted-foreground">Pilih Gift</span>
            <Button type="button" size="sm" variant="ghost" onClick={reload} aria-label="Muat ulang">
              <RefreshCw className={cn(loading && "animate-spin")} aria-hidden />
              Muat ulang
            </Button>
          </div>
          <GiftPicker
            gifts={catalog}
            value={found?.key ?? ""}
            placeholder={loading ? "Memuat katalog gift..." : "Cari dan pilih gift..."}
            dropUp={false}
            aria-label="Pilih Gift"
            onChange={(key) => {
              const gift = catalog.find((g) => g.key === key);
              if (gift) setEditor({ draft: ruleWithGift(draft, gift), editing });
            }}
          />
          {loadFailed ? <p className="text-xs text-destructive">Katalog gift belum tersedia. Hubungkan TikTok lalu muat ulang katalog.</p> : null}
          {!loadFailed && !loading && catalog.length === 0 ? (
            <p className="text-xs text-muted-foreground">Belum ada gift di katalog. Hubungkan TikTok lalu tekan Muat ulang.</p>
          ) : null}
          {missingGiftNote(draft, catalog) && !loading ? <p className="text-xs text-primary">{missingGiftNote(draft, catalog)}</p> : null}
          <div>
            <span className="text-xs font-semibold text-muted-foreground">Aksi saat gift masuk</span>
            <div className="mt-2 flex flex-wrap gap-2">
              {giftStageActionIds.map((action) => {
                const on = draft.actions.includes(action);
                return (
                  <Button
                    key={action}
                    type="button"
                    size="sm"
                    variant={on ? "default" : "outline"}
                    aria-pressed={on}
                    onClick={() => setEditor({ draft: toggleStageAction(draft, action), editing })}
                  >
                    {on ? `✓ ${giftStageActionLabels[action]}` : giftStageActionLabels[action]}
                  </Button>
                );
              })}
            </div>
            <p className="mt-2 text-xs text-muted-foreground">Beberapa aksi dapat aktif bersamaan.</p>
          </div>
          <Button
            type="button"
            className="w-full"
            disabled={!found}
            onClick={() => {
              const next = listWithRule(rules, draft, editing, catalog);
              if (!next) return;
              setRules(next);
              resetEditor(next);
            }}
          >
            {editing ? "Simpan Perubahan Rule" : "Tambah Rule"}
          </Button>
        </div>
        <div className="space-y-3 rounded-lg border border-border p-4">
          <h3 className="text-sm font-bold">Daftar Rule ({rules.length})</h3>
          {rules.length === 0 ? (
            <p className="text-sm text-muted-foreground">Belum ada rule. Tambahkan rule di kiri untuk memetakan gift ke aksi panggung.</p>
          ) : (
            <ol className="space-y-2" aria-label="Daftar Rule">
              {rules.map((rule, index) => (
                <li key={rule.id} className="flex items-center gap-2 rounded-md border border-border px-3 py-2" data-stage-rule={rule.id}>
                  <span className="text-xs font-bold text-muted-foreground">#{index + 1}</span>
                  <div className="min-w-0 flex-1">
                    <span className="block truncate text-sm font-semibold">{rule.giftName}</span>
                    <span className="block truncate text-xs text-muted-foreground">{stageActionsLine(rule)}</span>
                  </div>
                  <Button type="button" size="icon" variant="ghost" aria-label="Edit rule" onClick={() => setEditor({ draft: { ...rule }, editing: true })}>
                    <Pencil aria-hidden />
                  </Button>
                  <Button
                    type="button"
                    size="icon"
                    variant="ghost"
                    aria-label="Hapus rule"
                    onClick={() => {
                      const next = rules.filter((r) => r.id !== rule.id);
                      setRules(next);
                      if (editing && draft.id === rule.id) resetEditor(next);
                    }}
                  >
                    <Trash2 aria-hidden />
                  </Button>
                </li>
              ))}
            </ol>
          )}
        </div>
      </fieldset>
      <div className="mt-4 flex justify-end">
        <Button type="button" onClick={() => onSave(enabled ? rules : [])}>
          Simpan Rule Gift Stage
        </Button>
      </div>
    </DialogFrame>
  );
}
