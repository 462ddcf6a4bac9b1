// The connection guide with the active name, the message count and the
// latest chat time.
import { Zap } from "lucide-react";
import { Card } from "@/components/ui/card";
import type { ConnectorTexts, ConnectorView, TikTokStatus } from "@/lib/connector/connector-state";

export function GuideCard({ t, view, live }: { t: ConnectorTexts; view: ConnectorView; live: TikTokStatus | undefined }) {
  return (
    <Card className="rounded-2xl border-emerald-900 bg-emerald-950/60 p-5 text-foreground">
      <div className="flex items-center gap-3">
        <span className="grid size-9 place-items-center rounded-full ring-2 ring-primary">
          <Zap className="size-4 text-primary" aria-hidden />
        </span>
        <h3 className="font-bold">{t.guideTitle}</h3>
      </div>
      <p className="mt-2 text-sm text-muted-foreground">{t.guideBody}</p>
      <p className="mt-3 text-sm">
        {t.activeUsername}: {view.activeUsername || "-"}
      </p>
      <p className="text-sm">
        {t.messagesReceived}: {live?.messageCount ?? 0}
        {view.lastChatTime ? ` | ${t.lastChat}: ${view.lastChatTime}` : ""}
      </p>
      {live?.lastError ? (
        <p className="mt-2 text-sm text-destructive">{live.lastError}</p>
      ) : live?.lastWarning ? (
        <p className="mt-2 text-sm text-primary">{live.lastWarning}</p>
      ) : null}
    </Card>
  );
}
