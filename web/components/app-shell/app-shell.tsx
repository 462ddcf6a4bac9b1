"use client";

// The frame around every page of the main window: the side bar with the
// navigation and the application info card, the page area, and the reports
// that tell the native side the main window is alive.
import { Bot, ExternalLink, Info, Layers, RefreshCw, X } from "lucide-react";
import { usePathname } from "next/navigation";
import Link from "next/link";
import { useState, type ReactNode } from "react";
import { appInfoTexts, appVersion, navigationEntries } from "@/lib/app-shell/app-shell-texts";
import { useDashboardLiveness } from "@/lib/app-shell/use-dashboard-liveness";
import { useReleaseCheck, type ReleaseRecord } from "@/lib/app-shell/use-release-check";
import { desktopApi } from "@/lib/desktop-api";
import { useLanguagePreference } from "@/lib/language";
import { cn } from "@/lib/utils";

function openDownload(url: string) {
  if (desktopApi.isDesktop()) void desktopApi.openExternalUrl(url).catch(() => undefined);
  else window.open(url, "_blank", "noopener,noreferrer");
}

function statusText(texts: Record<string, string>, loading: boolean, update: ReleaseRecord | undefined, error: string | undefined) {
  if (loading) return { text: texts.loading, ready: false };
  if (update?.updateAvailable) return { text: texts.updateReady, ready: true };
  return { text: error ?? texts.upToDate, ready: false };
}

export function AppShell({ children }: { children: ReactNode }) {
  useDashboardLiveness();
  const [language] = useLanguagePreference();
  const texts = appInfoTexts[language];
  const pathname = usePathname() ?? "";
  const release = useReleaseCheck(language);
  const [dialogOpen, setDialogOpen] = useState(false);
  const status = statusText(texts, release.loading, release.update, release.error);
  const latest = release.update?.release ?? undefined;
  const downloadUrl = release.update?.updateAvailable ? latest?.downloadUrl : undefined;

  return (
    <div className="grid min-h-[760px] h-screen grid-cols-[230px_1fr] bg-[#071018] text-white">
      <aside className="flex flex-col rounded-r-2xl border-r border-white/10 bg-[#08111a]/95 shadow-[24px_0_60px_rgba(0,0,0,0.35)]">
        <div className="px-6 pt-7 pb-5">
          <p className="text-[11px] uppercase tracking-[0.3em] text-white/52">Dashboard</p>
          <p className="mt-1 text-3xl font-black">
            VELMO<span className="text-[#FFD21A]">.</span>
          </p>
          <div className="mt-5 h-px bg-white/10" />
        </div>
        <nav className="flex flex-col gap-2 px-3">
          {navigationEntries.map((entry) => {
            const active = pathname.startsWith(entry.target);
            const Icon = entry.icon === "robot" ? Bot : Layers;
            return (
              <Link
                key={entry.target}
                href={entry.target}
                data-active={active}
                className={cn(
                  "relative flex h-16 items-center gap-3 rounded-[14px] px-4 font-semibold text-white/80",
                  active && "bg-white/[0.075] text-[#FFD21A]",
                )}
              >
                {active ? <span className="absolute left-0 top-3 bottom-3 w-[3px] rounded bg-[#FFD21A]" /> : null}
                <Icon className="size-5" aria-hidden />
                {entry.label[language]}
              </Link>
            );
          })}
        </nav>
        <button
          type="button"
          onClick={() => setDialogOpen(true)}
          className="mx-3 mt-auto mb-5 rounded-[14px] border border-white/10 bg-white/5 p-4 text-left"
          data-testid="app-info-card"
        >
          <p className="text-sm font-semibold">
            {texts.version} {appVersion}
          </p>
          <p className={cn("mt-1 flex items-center gap-2 text-xs text-white/60", status.ready && "text-[#FFD21A]")}>
            <Info className="size-4" aria-hidden />
            <span data-testid="app-info-status">{status.text}</span>
          </p>
        </button>
      </aside>
      <main
        className="overflow-hidden px-8 py-10"
        style={{
          background:
            "radial-gradient(circle at 50% 0%, rgba(31,48,64,0.9), transparent 36%), linear-gradient(135deg, #071018, #0b151f, #08121b)",
        }}
      >
        {children}
      </main>
      {dialogOpen ? (
        <div className="fixed inset-0 z-50 grid place-items-center bg-black/60 backdrop-blur-sm" role="dialog" aria-modal="true">
          <div className="w-[min(560px,calc(100vw-32px))] rounded-[18px] bg-[#121820] p-6 shadow-2xl">
            <div className="flex items-start justify-between">
              <div>
                <h2 className="text-lg font-bold">{texts.infoTitle}</h2>
                <p className="text-sm text-white/60">VELMO Stream Overlay</p>
              </div>
              <button type="button" aria-label="Close app info" onClick={() => setDialogOpen(false)}>
                <X className="size-5" aria-hidden />
              </button>
            </div>
            <dl className="mt-5 grid grid-cols-2 gap-2 text-sm">
              <dt className="text-white/60">{texts.currentVersion}</dt>
              <dd>{appVersion}</dd>
              <dt className="text-white/60">{texts.latestVersion}</dt>
              <dd>{latest?.version || "-"}</dd>
            </dl>
            <div className="mt-5 rounded-xl bg-black/30 p-4" data-testid="app-info-notes">
              <p className="font-semibold">{latest?.title || texts.noRelease}</p>
              <p className="mt-2 whitespace-pre-line text-sm text-white/70">{latest?.changelog || release.error || texts.noRelease}</p>
            </div>
            <div className="mt-5 flex justify-end gap-3">
              {downloadUrl ? (
                <button
                  type="button"
                  className="flex items-center gap-2 rounded-lg bg-[#FFD21A] px-4 py-2 font-semibold text-black"
                  onClick={() => openDownload(downloadUrl)}
                >
                  <ExternalLink className="size-4" aria-hidden />
                  {texts.downloadUpdate}
                </button>
              ) : null}
              <button
                type="button"
                disabled={release.loading}
                className="flex items-center gap-2 rounded-lg border border-white/15 px-4 py-2 disabled:opacity-60"
                onClick={() => void release.check()}
              >
                <RefreshCw className={cn("size-4", release.loading && "animate-spin")} aria-hidden />
                {texts.refresh}
              </button>
            </div>
          </div>
        </div>
      ) : null}
    </div>
  );
}
