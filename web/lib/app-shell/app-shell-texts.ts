// Texts of the application shell, per language.
import type { Language } from "../catalog/features";

export const appVersion = "0.1.15";

export const navigationEntries = [
  { label: { id: "Konektor", en: "Connector" }, icon: "robot", target: "/tiktok" },
  { label: { id: "Overlay Asset", en: "Overlay Asset" }, icon: "layers", target: "/dashboard" },
] as const;

export const appInfoTexts: Record<Language, Record<string, string>> = {
  id: {
    version: "Versi",
    loading: "Mengecek...",
    updateReady: "Update tersedia",
    upToDate: "Sudah terbaru",
    offline: "Offline",
    infoTitle: "Info Aplikasi",
    currentVersion: "Versi saat ini",
    latestVersion: "Versi terbaru",
    downloadUpdate: "Unduh Update",
    refresh: "Check update",
    desktopOnly: "Info cloud aktif di desktop app.",
    noRelease: "Belum ada update baru.",
  },
  en: {
    version: "Version",
    loading: "Checking...",
    updateReady: "Update available",
    upToDate: "Up to date",
    offline: "Offline",
    infoTitle: "App Info",
    currentVersion: "Current version",
    latestVersion: "Latest version",
    downloadUpdate: "Download Update",
    refresh: "Check update",
    desktopOnly: "Cloud info is active in the desktop app.",
    noRelease: "No new update yet.",
  },
};

/** True when the watchdog's last tick is more than 45 s old: the page's timers were stopped. */
export function timersWereStopped(lastTick: number, now: number): boolean {
  return now - lastTick > 45000;
}
