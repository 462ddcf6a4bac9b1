"use client";

// The like notification's achievement rules: which card shows once a
// viewer's likes in this live reach a count.
import { useState } from "react";
import { Button } from "@/components/ui/button";
import { likeAlertThemes } from "@/lib/catalog/theme-lists";
import { likeNotificationMaxAchievementRules } from "@/lib/catalog/rule-limits";
import type { LikeAlertMilestone } from "@/lib/state/document";
import { sanitizeLikeAlertMilestones } from "@/lib/state/sanitize-sections";
import { moveRule } from "@/lib/studio/gift-roles-editor";
import { editorRule, proposedMinLikes } from "@/lib/studio/like-alert-editor";
import { FieldGroup, NumberRow, SelectRow } from "./dialog-fields";
import { RuleRow } from "./rule-list";
import { RuleDialogShell, runRuleSave } from "./rule-dialog-shell";

const themeOptions = likeAlertThemes.map((t) => ({ value: t.id, label: t.name }));
const themeName = (id: string) => likeAlertThemes.find((t) => t.id === id)?.name ?? id;
const limit = likeNotificationMaxAchievementRules;

export function LikeRulesDialog({
  milestones,
  enabled: startEnabled,
  shownThemeId,
  onClose,
  onSave,
}: {
  milestones: LikeAlertMilestone[];
  enabled: boolean;
  shownThemeId: string;
  onClose: () => void;
  onSave: (change: { enabled: boolean; milestones: LikeAlertMilestone[] }) => Promise<void>;
}) {
  const [enabled, setEnabled] = useState(startEnabled);
  const [rules, setRules] = useState(() => sanitizeLikeAlertMilestones(milestones, { sort: false }));
  const blank = (list: readonly LikeAlertMilestone[]) => ({ count: String(proposedMinLikes(list)), themeId: shownThemeId });
  const [editor, setEditor] = useState<{ count: string; themeId: string; editing?: LikeAlertMilestone }>(() => blank(rules));
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);
  const off = !enabled;

  const submit = () => {
    const rule = editorRule(Number(editor.count), editor.themeId, editor.editing);
    const next = editor.editing ? rules.map((r) => (r.id === rule.id ? rule : r)) : [...rules, rule];
    setRules(next);
    setEditor(blank(next));
  };
  const save = () => runRuleSave(() => onSave({ enabled, milestones: sanitizeLikeAlertMilestones(rules, { sort: false }).slice(0, limit) }), setSaving, setFailed);

  return (
    <RuleDialogShell
      title="Achievement Rules"
      subtitle="Tentukan animasi yang muncul tiap kali jumlah like seorang penonton mencapai target tertentu di sesi live ini."
      closeLabel="Tutup Achievement Rules"
      enabled={enabled}
      switchLabel={enabled ? "Non-Aktifkan Rule" : "Aktifkan Rule"}
      caption={enabled ? "Rule Aktif" : "Rule Nonaktif"}
      onEnabled={setEnabled}
      failed={failed}
      failedText="Achievement Rules belum tersimpan. Coba simpan ulang."
      saving={saving}
      saveLabel="Simpan Achievement Rules"
      onSave={() => void save()}
      onClose={onClose}
      editor={
        <FieldGroup title={editor.editing ? "Edit Rule" : "Rule Baru"}>
          {editor.editing ? (
            <Button type="button" size="sm" variant="ghost" disabled={off} onClick={() => setEditor(blank(rules))}>
              Batal Edit
            </Button>
          ) : null}
          <NumberRow label="Minimal Like" value={editor.count} min={1} disabled={off} onChange={(t) => setEditor({ ...editor, count: t })} />
          <SelectRow label="Pilih Template" value={editor.themeId} options={themeOptions} disabled={off} onChange={(v) => setEditor({ ...editor, themeId: v })} />
          <Button type="button" disabled={off || (!editor.editing && rules.length >= limit)} onClick={submit}>
            {editor.editing ? "Simpan Perubahan Rule" : "Tambah Rule"}
          </Button>
        </FieldGroup>
      }
      list={
        <FieldGroup title={`Daftar Rule (${rules.length}/${limit})`}>
          <ol className="flex flex-col gap-2">
            {rules.map((rule, i) => (
              <RuleRow
                key={rule.id}
                position={i}
                count={rules.length}
                disabled={off}
                deleteDisabled={rules.length <= 1}
                labels={{ up: "Naikkan prioritas rule", down: "Turunkan prioritas rule", edit: "Edit rule", remove: "Hapus rule" }}
                onMove={(by) => setRules(moveRule(rules, i, by))}
                onEdit={() => setEditor({ count: String(rule.minLikes), themeId: rule.themeId, editing: rule })}
                onDelete={() => {
                  const next = rules.filter((r) => r.id !== rule.id);
                  setRules(next);
                  if (editor.editing?.id === rule.id) setEditor(blank(next));
                }}
              >
                {`${rule.minLikes} likes → ${themeName(rule.themeId)}`}
              </RuleRow>
            ))}
          </ol>
        </FieldGroup>
      }
    />
  );
}
