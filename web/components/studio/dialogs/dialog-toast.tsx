"use client";

// A dialog's own toast line (kept by the studio's toast hook) and the on/off
// switch some dialogs carry in their header.
import { Switch } from "@/components/ui/switch";

export function ToastLine({ text }: { text: string }) {
  if (!text) return null;
  return (
    <div role="status" className="pointer-events-none fixed bottom-6 right-6 z-[60] rounded-md bg-primary px-4 py-2 text-sm font-bold text-primary-foreground shadow-xl">
      {text}
    </div>
  );
}

/** The switch captioned with what pressing it does ("Disable" while on). */
export function HeaderSwitch({
  checked,
  onChange,
  label,
  disabled,
}: {
  checked: boolean;
  onChange: (on: boolean) => void;
  /** The accessible label's subject: "Disable " or "Enable " goes before it. */
  label: string;
  disabled?: boolean;
}) {
  const action = checked ? "Disable" : "Enable";
  return (
    <div className="flex items-center gap-2 self-center text-xs font-bold uppercase">
      <span>{action}</span>
      <Switch checked={checked} disabled={disabled} aria-label={`${action} ${label}`} onCheckedChange={onChange} />
    </div>
  );
}
