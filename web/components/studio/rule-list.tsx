"use client";

// A rule list row with its move, switch, edit and delete buttons, shared by
// the studio's rule dialogs.
import { ArrowDown, ArrowUp, Pencil, Power, Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/components/ui/button";
import { cn } from "@/lib/utils";

export function RuleRow({
  position,
  count,
  children,
  disabled,
  labels,
  enabled,
  deleteDisabled,
  onMove,
  onToggle,
  onEdit,
  onDelete,
}: {
  position: number;
  count: number;
  children: ReactNode;
  disabled: boolean;
  labels: { up: string; down: string; edit: string; remove: string; enable?: string; disable?: string };
  enabled?: boolean;
  deleteDisabled?: boolean;
  onMove: (by: -1 | 1) => void;
  onToggle?: () => void;
  onEdit: () => void;
  onDelete: () => void;
}) {
  return (
    <li className={cn("flex items-center gap-2 rounded-md border border-border px-3 py-2 text-sm", enabled === false && "opacity-60")}>
      <span className="w-8 shrink-0 font-semibold text-muted-foreground">{`#${position + 1}`}</span>
      <span className="min-w-0 flex-1">{children}</span>
      <Button type="button" size="icon" variant="ghost" aria-label={labels.up} disabled={disabled || position === 0} onClick={() => onMove(-1)}>
        <ArrowUp />
      </Button>
      <Button type="button" size="icon" variant="ghost" aria-label={labels.down} disabled={disabled || position === count - 1} onClick={() => onMove(1)}>
        <ArrowDown />
      </Button>
      {onToggle ? (
        <Button type="button" size="icon" variant="ghost" aria-label={enabled ? labels.disable : labels.enable} disabled={disabled} onClick={onToggle}>
          <Power />
        </Button>
      ) : null}
      <Button type="button" size="icon" variant="ghost" aria-label={labels.edit} disabled={disabled} onClick={onEdit}>
        <Pencil />
      </Button>
      <Button type="button" size="icon" variant="ghost" aria-label={labels.remove} disabled={disabled || deleteDisabled} onClick={onDelete}>
        <Trash2 />
      </Button>
    </li>
  );
}
