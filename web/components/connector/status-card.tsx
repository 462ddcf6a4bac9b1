// The connection's state: mode, the coloured dot, the status line, Stop
// Engine and the latest warning or error.
import { Unlink } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import type { ConnectorTexts, ConnectorView, PendingAction, TikTokStatus } from "@/lib/connector/connector-state";
import { cn } from "@/lib/utils";
import { Dots } from "./dots";

function dotColour(view: ConnectorView): string {
  if (view.connecting) return "bg-primary";
  if (view.statusWord === "connected") return "bg-emerald-400";
  if (view.statusWord === "error") return "bg-destructive";
  return "bg-muted-foreground";
}

export function StatusCard({
  t,
  view,
  live,
  busy,
  pending,
  onStop,
}: {
  t: ConnectorTexts;
  view: ConnectorView;
  live: TikTokStatus | undefined;
  busy: boolean;
  pending: PendingAction;
  onStop: () => void;
}) {
  return (
    <Card
      className={cn(
        "relative rounded-2xl p-5",
        view.connecting && "border-primary shadow-[0_0_30px_color-mix(in_srgb,var(--primary)_25%,transparent)]",
      )}
    >
      {view.connecting ? <span className="absolute inset-x-0 top-0 h-0.5 animate-pulse bg-primary" /> : null}
      <div className="flex flex-wrap items-center gap-4">
        <span className="rounded-full border border-input px-3 py-1 text-xs">Mode : Webcast</span>
        <span className={cn("relative rounded-full", view.connecting ? "size-3" : "size-2.5", dotColour(view))}>
          {view.connecting ? <span className="absolute inset-0 animate-ping rounded-full bg-primary" /> : null}
        </span>
        <span className="flex items-center gap-2 font-semibold" data-testid="status-line">
          {t.status} : {t[view.statusLabelKey]}
          {view.connecting ? <Dots /> : null}
        </span>
        <Button
          type="button"
          variant="destructive"
          disabled={busy}
          onClick={onStop}
          data-testid="stop-engine"
          className="ml-auto font-bold disabled:opacity-60"
        >
          <Unlink aria-hidden />
          {pending === "disconnect" ? (
            <>
              {t.stopping}
              <Dots />
            </>
          ) : (
            t.stop
          )}
        </Button>
      </div>
      {view.connecting ? (
        <p className="mt-3 text-sm text-primary">{live?.lastWarning || t.connectingHint}</p>
      ) : view.noticeLine ? (
        <p className={cn("mt-3 text-sm", live?.lastError ? "text-destructive" : "text-primary")}>{view.noticeLine}</p>
      ) : null}
    </Card>
  );
}
