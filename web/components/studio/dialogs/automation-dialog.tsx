"use client";

// The studio's automation dialog ("Live Automations"): the master switch, the
// OBS WebSocket address, and the rules that run one action when a live event
// matches. It connects to OBS only to fill its pickers, can test-run a rule,
// and saves the automation section of the session's document.
import { Pencil, Play, Trash2 } from "lucide-react";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { useStore } from "zustand";
import { ObsLogoIcon } from "@/components/icons/obs-logo-icon";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { Switch } from "@/components/ui/switch";
import type { AutomationConfig, AutomationRule } from "@/lib/automation/automation-config";
import {
  applyAutomation,
  connectObsForEditor,
  createAutomationEditorStore,
  emptyObsInventory,
  limitedAutomation,
  saveAutomationSection,
  testRunRule,
} from "@/lib/automation/automation-editor";
import { emptyAutomationForm, formFromRule, ruleSummary, upsertFormRule, type AutomationForm } from "@/lib/automation/automation-form";
import { obsTriggerMaxRules } from "@/lib/catalog/rule-limits";
import { useToast } from "@/lib/studio/use-studio-frame";
import { fetchGiftCatalog, type GiftCatalogEntry } from "@/lib/gifts/gift-catalog";
import type { ObsInventory } from "@/lib/obs/obs-client";
import { cn } from "@/lib/utils";
import { RuleFormFields } from "./automation-rule-fields";
import { DialogFrame, DialogSection } from "./dialog-frame";
import { ControlField } from "./dialog-fields";
import type { StudioDialogProps } from "./dialog-props";
import { HeaderSwitch, ToastLine } from "./dialog-toast";

type Busy = "save" | "apply" | "test-obs" | "test-run" | null;

export interface AutomationDialogProps extends StudioDialogProps {
  /** The automation section the studio holds; a new one replaces the dialog's copy. */
  automation: AutomationConfig;
  /** Called with every section the dialog saved, for the dashboard's runner. */
  onSaved?: (automation: AutomationConfig) => void;
}

export function AutomationDialog(props: AutomationDialogProps) {
  if (!props.open) return null;
  return <AutomationDialogBody {...props} />;
}

/** A titled section with controls at the right of its title. */
function Panel({ title, extra, className, children }: { title: string; extra?: ReactNode; className?: string; children: ReactNode }) {
  return (
    <DialogSection className={className} title={<span className="flex items-center justify-between gap-2"><span>{title}</span>{extra}</span>}>
      {children}
    </DialogSection>
  );
}

function AutomationDialogBody({ onClose, sessionId, automation: handed, onSaved, onNotice }: AutomationDialogProps) {
  const [store] = useState(() => createAutomationEditorStore(handed));
  const automation = useStore(store, (s) => s.automation);
  useEffect(() => store.getState().setAutomation(handed), [store, handed]);

  const [form, setForm] = useState<AutomationForm>(emptyAutomationForm);
  const [connected, setConnected] = useState(false);
  const [inventory, setInventory] = useState<ObsInventory>(emptyObsInventory);
  const [gifts, setGifts] = useState<GiftCatalogEntry[]>([]);
  const [busy, setBusy] = useState<Busy>(null);
  const [toast, showToast] = useToast();

  useEffect(() => {
    let live = true;
    void fetchGiftCatalog().then((list) => live && setGifts(list));
    return () => {
      live = false;
    };
  }, []);

  const limit = obsTriggerMaxRules;
  const rules = automation.rules.slice(0, limit);
  const editing = useMemo(() => automation.rules.find((r) => r.id === form.ruleId), [automation.rules, form.ruleId]);
  const master = automation.masterEnabled;

  const changeConnection = (change: Partial<AutomationConfig["obsConnection"]>) => {
    setConnected(false);
    setInventory(emptyObsInventory);
    store.getState().setObsConnection(change);
  };

  const connect = async () => {
    if (connected) {
      setConnected(false);
      setInventory(emptyObsInventory);
      showToast("OBS disconnected");
      return;
    }
    setBusy("test-obs");
    const result = await connectObsForEditor(store.getState().automation.obsConnection);
    setConnected(result.connected);
    setInventory(result.inventory);
    showToast(result.toast);
    setBusy(null);
  };

  const addOrUpdate = () => {
    const result = upsertFormRule(store.getState().automation, form, limit);
    if (!result) return;
    store.getState().setAutomation(result.config);
    const stored = store.getState().automation.rules.find((r) => r.id === result.rule.id) ?? result.rule;
    setForm(formFromRule(stored));
    showToast(result.updated ? "Trigger diperbarui" : "Trigger ditambahkan");
  };

  const save = async (toastText: string): Promise<AutomationConfig> => {
    const saved = await saveAutomationSection(sessionId, store.getState().automation);
    store.getState().setAutomation(saved);
    onSaved?.(saved);
    onNotice?.("obsSaved");
    showToast(toastText);
    return saved;
  };

  const saveSetting = async () => {
    setBusy("apply");
    try {
      const saved = await save("Automation disimpan");
      await applyAutomation();
      onSaved?.(saved);
      onNotice?.("obsSaved");
      showToast("Config diterapkan");
    } catch {
      // The edits stay in the editor; Save Setting may be pressed again.
    } finally {
      setBusy(null);
    }
  };

  const remove = async (rule: AutomationRule) => {
    const next = limitedAutomation({ ...store.getState().automation, rules: store.getState().automation.rules.filter((r) => r.id !== rule.id) });
    store.getState().setAutomation(next);
    const first = store.getState().automation.rules[0];
    setForm(first ? formFromRule(first) : emptyAutomationForm);
    setBusy("save");
    try {
      await save(first ? "Rule dihapus" : "Semua rule OBS dihapus");
    } catch (error) {
      showToast(error instanceof Error && error.message ? error.message : "Gagal menyimpan automation");
    } finally {
      setBusy(null);
    }
  };

  const toggle = (rule: AutomationRule) => {
    const rulesNow = store.getState().automation.rules.map((r) => (r.id === rule.id ? { ...r, enabled: !r.enabled, updatedAt: Date.now() } : r));
    store.getState().setAutomation({ ...store.getState().automation, rules: rulesNow });
  };

  const test = async (rule: AutomationRule | undefined) => {
    if (!rule) return;
    setBusy("test-run");
    showToast(await testRunRule(store.getState().automation, rule));
    setBusy(null);
  };

  const connection = automation.obsConnection;
  return (
    <DialogFrame
      name="Live Automations"
      title={
        <span className="flex items-center gap-2">
          <ObsLogoIcon size={26} />
          Live Automations
        </span>
      }
      subtitle="Kontrol OBS, Velmo, dan hotkey TikTok dari event TikTok Live."
      closeLabel="Tutup OBS Automation"
      onClose={onClose}
      headerEnd={<HeaderSwitch checked={master} label="OBS Trigger" onChange={(on) => store.getState().setMasterEnabled(on)} />}
    >
      <fieldset disabled={!master} className="grid min-w-0 gap-4 disabled:opacity-60 lg:grid-cols-[minmax(0,400px)_minmax(0,1fr)]">
        <div className="grid content-start gap-4">
          <Panel
            title="OBS Connection"
            extra={
              <span
                data-testid="obs-status"
                className={cn(
                  "rounded-full px-2.5 py-1 text-[11px] font-black",
                  connected ? "bg-primary text-primary-foreground" : "bg-secondary text-muted-foreground",
                )}
              >
                {connected ? "Connected" : "Disconnected"}
              </span>
            }
          >
            <div className="grid gap-3">
              <div className="grid grid-cols-[1fr_110px] gap-3">
                <ControlField label="IP Address">
                  <Input value={connection.host} placeholder="127.0.0.1" onChange={(e) => changeConnection({ host: e.target.value })} />
                </ControlField>
                <ControlField label="Port">
                  <Input
                    type="number"
                    min={1}
                    max={65535}
                    value={connection.port || ""}
                    onChange={(e) => changeConnection({ port: e.target.value === "" ? 0 : Number(e.target.value) })}
                  />
                </ControlField>
              </div>
              <ControlField label="Password (Opsional)">
                <Input
                  type="password"
                  autoComplete="off"
                  value={connection.password}
                  placeholder="Kosongkan jika di-disable"
                  onChange={(e) => changeConnection({ password: e.target.value })}
                />
              </ControlField>
              <Button type="button" variant={connected ? "outline" : "default"} disabled={busy === "test-obs"} onClick={() => void connect()}>
                {busy === "test-obs" ? "Connecting..." : connected ? "Disconnect" : "Connect OBS"}
              </Button>
            </div>
          </Panel>
          <Panel
            title={editing ? "Edit Trigger" : "Add New Trigger"}
            extra={
              <div className="flex items-center gap-2">
                {editing ? (
                  <Button type="button" size="sm" variant="outline" className="h-7" onClick={() => setForm(emptyAutomationForm)}>
                    New
                  </Button>
                ) : null}
                <span className="text-xs font-bold text-muted-foreground" data-testid="rule-counter">
                  {Math.min(automation.rules.length, limit)}/{limit}
                </span>
              </div>
            }
          >
            <RuleFormFields
              form={form}
              onChange={(change) => setForm((f) => ({ ...f, ...change }))}
              connected={connected}
              inventory={inventory}
              gifts={gifts}
            />
            <div className="mt-4 grid grid-cols-2 gap-2">
              <Button type="button" disabled={!editing && automation.rules.length >= limit} onClick={addOrUpdate}>
                {editing ? "Update" : "Add Rule"}
              </Button>
              <Button type="button" variant="outline" disabled={!editing || busy === "test-run"} onClick={() => void test(editing)}>
                Test
              </Button>
            </div>
          </Panel>
        </div>
        <Panel
          title="Active Rules"
          className="content-start"
          extra={
            <Button type="button" size="sm" disabled={busy === "apply"} onClick={() => void saveSetting()}>
              Save Setting
            </Button>
          }
        >
          {rules.length === 0 ? (
            <div className="rounded-xl border border-dashed border-border p-8 text-center">
              <p className="text-sm font-black">Belum ada rule</p>
              <p className="mt-1 text-xs text-muted-foreground">Isi form di kiri lalu klik Add Rule.</p>
            </div>
          ) : (
            <ul className="grid gap-2" data-testid="rule-list">
              {rules.map((rule) => (
                <RuleCard
                  key={rule.id}
                  rule={rule}
                  selected={rule.id === form.ruleId}
                  testing={busy === "test-run"}
                  onLoad={() => setForm(formFromRule(rule))}
                  onTest={() => void test(rule)}
                  onToggle={() => toggle(rule)}
                  onDelete={() => void remove(rule)}
                />
              ))}
            </ul>
          )}
        </Panel>
      </fieldset>
      <ToastLine text={toast} />
    </DialogFrame>
  );
}

function RuleCard({
  rule,
  selected,
  testing,
  onLoad,
  onTest,
  onToggle,
  onDelete,
}: {
  rule: AutomationRule;
  selected: boolean;
  testing: boolean;
  onLoad: () => void;
  onTest: () => void;
  onToggle: () => void;
  onDelete: () => void;
}) {
  const icon = "flex size-8 items-center justify-center rounded-lg text-muted-foreground hover:bg-secondary hover:text-foreground";
  return (
    <li
      data-rule-id={rule.id}
      className={cn("flex items-center gap-3 rounded-xl border bg-background/60 p-3", selected ? "border-primary" : "border-border")}
    >
      <button type="button" aria-label={`Test ${rule.name}`} disabled={testing} onClick={onTest} className={icon}>
        <Play className="size-4" />
      </button>
      <button type="button" onClick={onLoad} className="min-w-0 flex-1 text-left">
        <span className="block truncate text-sm font-black">{rule.name}</span>
        <span className="block truncate text-xs text-muted-foreground" data-testid="rule-summary">
          {ruleSummary(rule)}
        </span>
      </button>
      <Switch checked={rule.enabled} aria-label={rule.enabled ? "Disable rule" : "Enable rule"} onCheckedChange={onToggle} />
      <button type="button" aria-label="Edit rule" onClick={onLoad} className={icon}>
        <Pencil className="size-4" />
      </button>
      <button type="button" aria-label="Delete rule" onClick={onDelete} className={cn(icon, "hover:text-destructive")}>
        <Trash2 className="size-4" />
      </button>
    </li>
  );
}

