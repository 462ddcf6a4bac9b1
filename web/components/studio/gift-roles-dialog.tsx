"use client";

// The gift showcase roles dialog: coin ranges that switch the showcase to
// another theme, the lowest matching rule in the list winning.
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { giftShowcaseMaxRoleRules } from "@/lib/catalog/rule-limits";
import { findOverlappingGiftShowcaseRoleIds, giftShowcaseCoinValueMax, type GiftShowcaseRolesConfig } from "@/lib/gift-rules/gift-showcase-roles";
import { moveRule, saveRoleRule } from "@/lib/studio/gift-roles-editor";
import { giftAlertThemes } from "@/lib/themes/catalogs";
import { FieldGroup, NumberRow, SelectRow } from "./dialog-fields";
import { RuleRow } from "./rule-list";
import { RuleDialogShell, runRuleSave } from "./rule-dialog-shell";

const themeOptions = giftAlertThemes.map((t) => ({ value: t.id, label: t.name }));
const themeName = (id: string) => giftAlertThemes.find((t) => t.id === id)?.name ?? id;

export function GiftRolesDialog({
  roles,
  fallbackThemeId,
  onClose,
  onSave,
}: {
  roles: GiftShowcaseRolesConfig;
  fallbackThemeId: string;
  onClose: () => void;
  onSave: (roles: GiftShowcaseRolesConfig) => Promise<void>;
}) {
  const [enabled, setEnabled] = useState(roles.enabled);
  const [rules, setRules] = useState(roles.rules);
  const blank = { min: "1", max: "10", themeId: fallbackThemeId };
  const [editor, setEditor] = useState<{ min: string; max: string; themeId: string; editing?: string }>(blank);
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);
  const off = !enabled;
  const overlapping = findOverlappingGiftShowcaseRoleIds(rules).size > 0;

  const submit = () => {
    setRules(saveRoleRule(rules, editor, editor.editing));
    setEditor(blank);
  };
  const save = () => runRuleSave(() => onSave({ enabled, rules: rules.slice(0, giftShowcaseMaxRoleRules) }), setSaving, setFailed);

  return (
    <RuleDialogShell
      title="Gift Showcase Roles"
      subtitle="Overlay ganti otomatis sesuai nilai koin gift yang masuk. Kalau belum ada role, semua gift pakai overlay yang sama."
      closeLabel="Tutup Gift Showcase Roles"
      enabled={enabled}
      switchLabel={enabled ? "Non-Aktifkan Role" : "Aktifkan Role"}
      caption={enabled ? "Non-Aktifkan Role" : "Aktifkan Role"}
      onEnabled={setEnabled}
      failed={failed}
      failedText="Role Gift Showcase belum tersimpan. Coba simpan ulang."
      saving={saving}
      saveLabel="Simpan Role Gift Showcase"
      onSave={() => void save()}
      onClose={onClose}
      editor={
        <FieldGroup title={editor.editing ? "Edit Role" : "Role Baru"}>
          {editor.editing ? (
            <Button type="button" size="sm" variant="ghost" disabled={off} onClick={() => setEditor(blank)}>
              Batal Edit
            </Button>
          ) : null}
          <NumberRow label="Min Nilai Koin" value={editor.min} min={0} max={giftShowcaseCoinValueMax} disabled={off} onChange={(t) => setEditor({ ...editor, min: t })} />
          <NumberRow label="Max Nilai Koin" value={editor.max} min={0} max={giftShowcaseCoinValueMax} disabled={off} onChange={(t) => setEditor({ ...editor, max: t })} />
          <SelectRow label="Pilih Overlay" value={editor.themeId} options={themeOptions} disabled={off} onChange={(v) => setEditor({ ...editor, themeId: v })} />
          <Button type="button" disabled={off || (!editor.editing && rules.length >= giftShowcaseMaxRoleRules)} onClick={submit}>
            {editor.editing ? "Simpan Perubahan Role" : "Tambah Role"}
          </Button>
        </FieldGroup>
      }
      list={
        <FieldGroup title={`Daftar Role (${rules.length}/${giftShowcaseMaxRoleRules})`}>
          {overlapping ? (
            <p role="alert" className="text-xs text-primary">
              Ada rentang nilai koin yang tumpang tindih. Ini cuma peringatan - role paling bawah di daftar yang akan menang/mentrigger.
            </p>
          ) : null}
          {rules.length === 0 ? (
            <p className="text-sm text-muted-foreground">Belum ada role. Tambahkan role di kiri untuk mulai memetakan nilai koin ke overlay.</p>
          ) : (
            <ol className="flex flex-col gap-2">
              {rules.map((rule, i) => (
                <RuleRow
                  key={rule.id}
                  position={i}
                  count={rules.length}
                  disabled={off}
                  enabled={rule.enabled}
                  labels={{ up: "Naikkan prioritas role", down: "Turunkan prioritas role", edit: "Edit role", remove: "Hapus role", enable: "Aktifkan role", disable: "Nonaktifkan role" }}
                  onMove={(by) => setRules(moveRule(rules, i, by))}
                  onToggle={() => setRules(rules.map((r) => (r.id === rule.id ? { ...r, enabled: !r.enabled } : r)))}
                  onEdit={() => setEditor({ min: String(rule.minCoin), max: String(rule.maxCoin), themeId: rule.themeId, editing: rule.id })}
                  onDelete={() => {
                    setRules(rules.filter((r) => r.id !== rule.id));
                    if (editor.editing === rule.id) setEditor(blank);
                  }}
                >
                  {`${rule.minCoin} - ${rule.maxCoin} koin → ${themeName(rule.themeId)}`}
                </RuleRow>
              ))}
            </ol>
          )}
        </FieldGroup>
      }
    />
  );
}
