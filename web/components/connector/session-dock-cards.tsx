// The connector page's two small cards: the active session id with its copy
// button, and the button that opens Dock Control.
import { Copy, Monitor } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import type { ConnectorTexts } from "@/lib/connector/connector-state";

export function SessionCard({ t, sessionId, onCopy }: { t: ConnectorTexts; sessionId: string; onCopy: () => void }) {
  return (
    <Card className="rounded-2xl p-5">
      <p className="text-sm text-muted-foreground">Active Session ID</p>
      <div className="mt-2 flex items-center gap-3">
        <code className="truncate rounded-lg bg-black/40 px-3 py-2 text-sm" data-testid="session-id">
          {sessionId}
        </code>
        <Button type="button" variant="outline" onClick={onCopy}>
          <Copy aria-hidden />
          {t.copy}
        </Button>
      </div>
    </Card>
  );
}

export function DockCard({ t, onOpen }: { t: ConnectorTexts; onOpen: () => void }) {
  return (
    <Card className="rounded-2xl p-5">
      <p className="text-sm text-muted-foreground">{t.dockLabel}</p>
      <Button type="button" variant="secondary" className="mt-2 w-full" onClick={onOpen}>
        <Monitor aria-hidden />
        {t.dockButton}
      </Button>
    </Card>
  );
}
