"use client";

// The connector page: the TikTok user name, Start and Stop Engine, the polled
// connection status, the session id and the Dock Control button.
import { connectorTexts, connectorView } from "@/lib/connector/connector-state";
import { useConnectorActions } from "@/lib/connector/use-connector-actions";
import { useConnectorStatus } from "@/lib/connector/use-connector-status";
import { useDesktopState } from "@/lib/desktop-state/use-desktop-state";
import { useLanguagePreference } from "@/lib/language";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { ConnectorHeader } from "./connector-header";
import { ConnectorHero } from "./connector-hero";
import { GuideCard } from "./guide-card";
import { DockCard, SessionCard } from "./session-dock-cards";
import { StatusCard } from "./status-card";
import { UsernameCard } from "./username-card";

export function DesktopTikTokPage() {
  const sessionId = defaultDesktopSessionId;
  const desktop = useDesktopState(sessionId);
  const [language, chooseLanguage] = useLanguagePreference();
  const t = connectorTexts[language];
  const [live, setLive] = useConnectorStatus();
  const actions = useConnectorActions(desktop, setLive);

  const documentName = desktop.state.tiktok.username ?? "";
  const username = actions.input ?? documentName;
  const view = connectorView(live, desktop.state.tiktok.status, documentName, actions.busy, actions.pending);
  const startDisabled = actions.busy || view.connecting || username.trim() === "";

  return (
    <div className="flex h-full flex-col gap-6">
      <ConnectorHeader t={t} language={language} chooseLanguage={chooseLanguage} />
      <div className="mx-auto flex w-full max-w-5xl flex-1 flex-col gap-5 overflow-y-auto">
        {desktop.loading && !desktop.loaded ? (
          <div className="rounded-2xl border bg-card p-6 text-muted-foreground">{t.loading}</div>
        ) : (
          <>
            <ConnectorHero t={t} />
            <div className="grid gap-5 lg:grid-cols-[1fr_320px]">
              <SessionCard t={t} sessionId={sessionId} onCopy={actions.copySessionId} />
              <DockCard t={t} onOpen={() => void actions.openDock()} />
            </div>
            <UsernameCard
              t={t}
              username={username}
              onChange={actions.setInput}
              connecting={view.connecting}
              disabled={startDisabled}
              onStart={() => void actions.start(username)}
            />
            <StatusCard
              t={t}
              view={view}
              live={live}
              busy={actions.busy}
              pending={actions.pending}
              onStop={() => void actions.stop()}
            />
            <GuideCard t={t} view={view} live={live} />
          </>
        )}
      </div>
      {actions.notice ? (
        <div className="fixed right-6 bottom-6 rounded-full bg-black/80 px-4 py-2 text-sm shadow-lg" role="status">
          {actions.notice}
        </div>
      ) : null}
    </div>
  );
}
