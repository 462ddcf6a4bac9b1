"use client";

// The connector page: the TikTok user name, Start and Stop Engine, the polled
// connection status, the session id and the Dock Control button.
import { Copy, Monitor, Plug, Radio, Unlink, Zap } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { connect, disconnect, fetchDocument, fetchStatus, storeUsername } from "@/lib/connector/connector-actions";
import {
  cleanUsername,
  connectingStatus,
  connectorTexts,
  connectorView,
  dockPopupFeatures,
  errorStatus,
  type PendingAction,
  type TikTokStatus,
} from "@/lib/connector/connector-state";
import { useDesktopState } from "@/lib/desktop-state/use-desktop-state";
import { desktopApi } from "@/lib/desktop-api";
import { useLanguagePreference } from "@/lib/language";
import { defaultDesktopSessionId } from "@/lib/session-id";
import { cn } from "@/lib/utils";

const statusPollMs = 2000;
const noticeMs = 1800;

function Dots() {
  return (
    <span className="inline-flex gap-1" aria-hidden>
      {[0, 150, 300].map((delay) => (
        <span key={delay} className="size-1.5 animate-pulse rounded-full bg-current" style={{ animationDelay: `${delay}ms` }} />
      ))}
    </span>
  );
}

async function copyText(text: string): Promise<void> {
  if (navigator.clipboard?.writeText) {
    await navigator.clipboard.writeText(text);
    return;
  }
  const area = document.createElement("textarea");
  area.value = text;
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.appendChild(area);
  area.select();
  document.execCommand("copy");
  area.remove();
}

export function DesktopTikTokPage() {
  const sessionId = defaultDesktopSessionId;
  const desktop = useDesktopState(sessionId);
  const [language, chooseLanguage] = useLanguagePreference();
  const t = connectorTexts[language];
  const [input, setInput] = useState<string | undefined>(undefined);
  const [live, setLive] = useState<TikTokStatus | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState<PendingAction>(undefined);
  const [notice, setNotice] = useState("");
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const showNotice = useCallback((text: string) => {
    setNotice(text);
    clearTimeout(noticeTimer.current);
    noticeTimer.current = setTimeout(() => setNotice(""), noticeMs);
  }, []);

  useEffect(() => {
    let alive = true;
    const poll = () =>
      void fetchStatus().then(
        (status) => alive && setLive(status),
        () => undefined,
      );
    poll();
    const timer = setInterval(poll, statusPollMs);
    return () => {
      alive = false;
      clearInterval(timer);
      clearTimeout(noticeTimer.current);
    };
  }, []);

  const documentName = desktop.state.tiktok.username ?? "";
  const username = input ?? documentName;
  const view = connectorView(live, desktop.state.tiktok.status, documentName, busy, pending);

  const start = async () => {
    const name = cleanUsername(username);
    setInput(name);
    setBusy(true);
    setPending("connect");
    setLive((previous) => connectingStatus(previous, name, Date.now()));
    // Only the user name is written, over the document as it is stored now.
    await storeUsername(sessionId, name).catch(() => undefined);
    try {
      const answer = await connect(name);
      if (answer.status) setLive(answer.status);
      else if (answer.error) setLive(errorStatus(name, answer.error, Date.now()));
      else throw new Error("");
      const document = await fetchDocument(sessionId);
      const stored = answer.status?.username || name;
      desktop.setState({ ...document, tiktok: { ...document.tiktok, username: stored } });
      setInput(undefined);
    } catch (error) {
      const message = error instanceof Error && error.message ? error.message : "Gagal menghubungkan ke TikTok.";
      setLive(errorStatus(name, message, Date.now()));
    } finally {
      setBusy(false);
      setPending(undefined);
    }
  };

  const stop = async () => {
    setBusy(true);
    setPending("disconnect");
    try {
      const answer = await disconnect();
      if (answer.status) setLive(answer.status);
      desktop.setState(await fetchDocument(sessionId));
    } catch {
      // The live status stays as it was.
    } finally {
      setBusy(false);
      setPending(undefined);
    }
  };

  const openDock = async () => {
    if (desktopApi.isDesktop()) {
      try {
        await desktopApi.openDockControl();
      } catch (error) {
        const text = error instanceof Error ? error.message : String(error ?? "");
        showNotice(text ? `Dock Control belum bisa dibuka: ${text}` : "Dock Control belum bisa dibuka.");
      }
      return;
    }
    const popup = window.open("/dock-control", "velmo-dock-control", dockPopupFeatures(window.screen.width, window.screen.height));
    if (!popup) showNotice("Popup Dock diblokir browser.");
    else popup.focus();
  };

  const dot = view.connecting
    ? "bg-[#FFD21A]"
    : view.statusWord === "connected"
      ? "bg-emerald-400"
      : view.statusWord === "error"
        ? "bg-red-500"
        : "bg-white/40";
  const startDisabled = busy || view.connecting || username.trim() === "";

  return (
    <div className="flex h-full flex-col gap-6">
      <header className="flex items-center justify-between">
        <div>
          <p className="text-xs font-bold uppercase tracking-[0.3em] text-[#FFD21A]">{t.eyebrow}</p>
          <h1 className="mt-1 text-2xl font-black">{t.title}</h1>
        </div>
        <div className="flex items-center gap-3">
          <div className="flex rounded-full border border-white/15 p-1">
            {(["id", "en"] as const).map((lang) => (
              <button
                key={lang}
                type="button"
                aria-label={`Bahasa: ${lang.toUpperCase()}`}
                onClick={() => chooseLanguage(lang)}
                className={cn("rounded-full px-3 py-1 text-xs font-bold", language === lang ? "bg-[#FFD21A] text-black" : "text-white/70")}
              >
                {lang.toUpperCase()}
              </button>
            ))}
          </div>
          <span className="flex items-center gap-2 rounded-full border border-white/15 px-3 py-1 text-xs text-white/70">
            <span className="size-1.5 rounded-full bg-[#FFD21A]" />
            Powered by Velmo
          </span>
        </div>
      </header>
      <div className="mx-auto flex w-full max-w-5xl flex-1 flex-col gap-5 overflow-y-auto">
        {desktop.loading && !desktop.loaded ? (
          <div className="rounded-2xl border border-white/10 bg-white/5 p-6 text-white/70">{t.loading}</div>
        ) : (
          <>
            <section className="flex items-center justify-between rounded-3xl bg-gradient-to-r from-[#FFD21A] to-[#ffb800] p-7 text-black">
              <div>
                <p className="text-xs font-bold uppercase tracking-[0.25em]">{t.connector}</p>
                <h2 className="mt-1 text-3xl font-black">TikTok Live Engine</h2>
                <p className="mt-2 max-w-xl text-sm">{t.description}</p>
              </div>
              <div className="hidden items-center gap-3 rounded-2xl bg-black/85 px-5 py-4 text-white lg:flex">
                <Radio className="size-6 text-[#FFD21A]" aria-hidden />
                <div>
                  <p className="text-sm font-black">LIVE CONNECTOR</p>
                  <p className="text-xs text-white/60">Webcast runtime</p>
                </div>
              </div>
            </section>
            <div className="grid gap-5 lg:grid-cols-[1fr_320px]">
              <section className="rounded-2xl border border-white/10 bg-white/5 p-5">
                <p className="text-sm text-white/60">Active Session ID</p>
                <div className="mt-2 flex items-center gap-3">
                  <code className="truncate rounded-lg bg-black/40 px-3 py-2 text-sm" data-testid="session-id">
                    {sessionId}
                  </code>
                  <button
                    type="button"
                    className="flex items-center gap-2 rounded-lg border border-white/15 px-3 py-2 text-sm"
                    onClick={() => void copyText(sessionId).then(() => showNotice("Session ID disalin"), () => undefined)}
                  >
                    <Copy className="size-4" aria-hidden />
                    {t.copy}
                  </button>
                </div>
              </section>
              <section className="rounded-2xl border border-white/10 bg-white/5 p-5">
                <p className="text-sm text-white/60">{t.dockLabel}</p>
                <button
                  type="button"
                  className="mt-2 flex w-full items-center justify-center gap-2 rounded-lg bg-white/10 px-3 py-2 font-semibold"
                  onClick={() => void openDock()}
                >
                  <Monitor className="size-4" aria-hidden />
                  {t.dockButton}
                </button>
              </section>
            </div>
            <section className="rounded-2xl border border-white/10 bg-white/5 p-5">
              <label htmlFor="tiktok-username" className="text-sm text-white/60">
                TikTok Username
              </label>
              <div className="mt-2 flex gap-3">
                <div className="relative flex-1">
                  <input
                    id="tiktok-username"
                    value={username}
                    placeholder="Masukkan tanpa @"
                    onChange={(event) => setInput(event.target.value)}
                    className="h-11 w-full rounded-lg border border-white/15 bg-black/40 px-3 pr-8"
                  />
                  <span className="absolute right-3 top-1/2 -translate-y-1/2 text-white/50" aria-hidden>
                    ♪
                  </span>
                </div>
                <button
                  type="button"
                  disabled={startDisabled}
                  onClick={() => void start()}
                  data-testid="start-engine"
                  className={cn(
                    "flex h-11 items-center gap-2 rounded-lg px-5 font-bold disabled:opacity-60",
                    view.connecting ? "bg-[#FFD21A] text-black" : "bg-white text-black",
                  )}
                >
                  {view.connecting ? (
                    <>
                      <span className="size-4 animate-spin rounded-full border-2 border-black border-t-transparent" aria-hidden />
                      {t.connectingAction}
                      <Dots />
                    </>
                  ) : (
                    <>
                      <Plug className="size-4" aria-hidden />
                      {t.start}
                    </>
                  )}
                </button>
              </div>
            </section>
            <section
              className={cn(
                "relative rounded-2xl border bg-white/5 p-5",
                view.connecting ? "border-[#FFD21A] shadow-[0_0_30px_rgba(255,210,26,0.25)]" : "border-white/10",
              )}
            >
              {view.connecting ? <span className="absolute inset-x-0 top-0 h-0.5 animate-pulse bg-[#FFD21A]" /> : null}
              <div className="flex flex-wrap items-center gap-4">
                <span className="rounded-full border border-white/15 px-3 py-1 text-xs">Mode : Webcast</span>
                <span className={cn("relative rounded-full", view.connecting ? "size-3" : "size-2.5", dot)}>
                  {view.connecting ? <span className="absolute inset-0 animate-ping rounded-full bg-[#FFD21A]" /> : null}
                </span>
                <span className="flex items-center gap-2 font-semibold" data-testid="status-line">
                  {t.status} : {t[view.statusLabelKey]}
                  {view.connecting ? <Dots /> : null}
                </span>
                <button
                  type="button"
                  disabled={busy}
                  onClick={() => void stop()}
                  data-testid="stop-engine"
                  className="ml-auto flex items-center gap-2 rounded-lg bg-red-600 px-4 py-2 font-bold disabled:opacity-60"
                >
                  <Unlink className="size-4" aria-hidden />
                  {pending === "disconnect" ? (
                    <>
                      {t.stopping}
                      <Dots />
                    </>
                  ) : (
                    t.stop
                  )}
                </button>
              </div>
              {view.connecting ? (
                <p className="mt-3 text-sm text-[#FFD21A]">{live?.lastWarning || t.connectingHint}</p>
              ) : view.noticeLine ? (
                <p className={cn("mt-3 text-sm", live?.lastError ? "text-red-400" : "text-[#FFD21A]")}>{view.noticeLine}</p>
              ) : null}
            </section>
            <section className="rounded-2xl border border-emerald-900 bg-emerald-950/60 p-5">
              <div className="flex items-center gap-3">
                <span className="grid size-9 place-items-center rounded-full ring-2 ring-[#FFD21A]">
                  <Zap className="size-4 text-[#FFD21A]" aria-hidden />
                </span>
                <h3 className="font-bold">{t.guideTitle}</h3>
              </div>
              <p className="mt-2 text-sm text-white/70">{t.guideBody}</p>
              <p className="mt-3 text-sm">
                {t.activeUsername}: {view.activeUsername || "-"}
              </p>
              <p className="text-sm">
                {t.messagesReceived}: {live?.messageCount ?? 0}
                {view.lastChatTime ? ` | ${t.lastChat}: ${view.lastChatTime}` : ""}
              </p>
              {live?.lastError ? (
                <p className="mt-2 text-sm text-red-400">{live.lastError}</p>
              ) : live?.lastWarning ? (
                <p className="mt-2 text-sm text-[#FFD21A]">{live.lastWarning}</p>
              ) : null}
            </section>
          </>
        )}
      </div>
      {notice ? (
        <div className="fixed right-6 bottom-6 rounded-full bg-black/80 px-4 py-2 text-sm shadow-lg" role="status">
          {notice}
        </div>
      ) : null}
    </div>
  );
}
