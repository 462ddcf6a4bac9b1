"use client";

// Tells the native side that the main window is alive: the ready report once
// at mount, a heartbeat every 10 s, and a reload of the page when its timers
// were stopped for a long time (the computer slept). Desktop windows only.
import { useEffect } from "react";
import { desktopApi } from "../desktop-api";
import { timersWereStopped } from "./app-shell-texts";

export const heartbeatPeriodMs = 10000;
export const watchdogPeriodMs = 15000;

export function useDashboardLiveness(): void {
  useEffect(() => {
    if (!desktopApi.isDesktop()) return;
    void desktopApi.markDashboardReady().catch(() => undefined);
    const heartbeat = setInterval(() => void desktopApi.sendDashboardHeartbeat().catch(() => undefined), heartbeatPeriodMs);
    let lastTick = Date.now();
    const watchdog = setInterval(() => {
      const now = Date.now();
      if (timersWereStopped(lastTick, now)) window.location.reload();
      else lastTick = now;
    }, watchdogPeriodMs);
    return () => {
      clearInterval(heartbeat);
      clearInterval(watchdog);
    };
  }, []);
}
