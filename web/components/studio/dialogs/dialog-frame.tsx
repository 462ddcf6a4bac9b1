"use client";

// The modal every studio dialog sits in: a dimmed page, one panel with the
// dialog's title, a line under it and a labelled close button.
import { X } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "@/lib/utils";

export interface DialogFrameProps {
  title: ReactNode;
  subtitle?: ReactNode;
  closeLabel: string;
  onClose: () => void;
  /** Extra controls in the header, left of the close button. */
  headerEnd?: ReactNode;
  className?: string;
  /** Names the dialog for tests and assistive technology. */
  name: string;
  children: ReactNode;
}

export function DialogFrame({ title, subtitle, closeLabel, onClose, headerEnd, className, name, children }: DialogFrameProps) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/70 p-4" data-studio-dialog={name}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={typeof title === "string" ? title : name}
        className={cn(
          "flex max-h-[calc(100vh-2rem)] w-full max-w-6xl flex-col overflow-hidden rounded-xl border border-border bg-card text-card-foreground shadow-2xl",
          className,
        )}
      >
        <header className="flex items-start gap-3 border-b border-border px-5 py-4">
          <div className="min-w-0 flex-1">
            <h2 className="text-lg font-bold">{title}</h2>
            {subtitle ? <p className="mt-1 text-sm text-muted-foreground">{subtitle}</p> : null}
          </div>
          {headerEnd}
          <button
            type="button"
            aria-label={closeLabel}
            onClick={onClose}
            className="inline-flex size-9 shrink-0 items-center justify-center rounded-md border border-border hover:bg-accent hover:text-accent-foreground"
          >
            <X className="size-4" aria-hidden />
          </button>
        </header>
        <div className="min-h-0 flex-1 overflow-y-auto p-5">{children}</div>
      </div>
    </div>
  );
}

/** A titled group of controls inside a dialog. */
export function DialogSection({ title, hint, children, className }: { title?: ReactNode; hint?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section className={cn("rounded-lg border border-border bg-background/40 p-4", className)}>
      {title ? <h3 className="text-sm font-bold uppercase tracking-wide">{title}</h3> : null}
      {hint ? <p className="mt-1 text-xs text-muted-foreground">{hint}</p> : null}
      <div className={cn(title || hint ? "mt-3" : "", "space-y-3")}>{children}</div>
    </section>
  );
}
