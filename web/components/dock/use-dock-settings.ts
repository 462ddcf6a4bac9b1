"use client";

// The dock's theme, feed filter and sound master display, read from the
// preference store on mount and written to it and its local mirror on change.
// The master display also follows other windows: storage events, window
// focus and a 2500 ms read of the preference.
import { useCallback, useEffect, useState } from "react";
import type { DockFilter } from "@/lib/dock/dock-feed";
import {
  defaultNotifMaster,
  loadDockSettings,
  localNotifMaster,
  readStoredNotifMaster,
  saveDockFilter,
  saveDockTheme,
  saveNotifMaster,
  type DockTheme,
} from "@/lib/dock/dock-settings";
import { notifMasterKey } from "@/lib/notif-sound/sound-alert-rules";

export const masterDisplayRefreshMs = 2500;

export function useDockSettings() {
  const [theme, setThemeState] = useState<DockTheme>("dark");
  const [filter, setFilterState] = useState<DockFilter>("all");
  const [master, setMasterState] = useState<boolean>(defaultNotifMaster);

  useEffect(() => {
    let alive = true;
    void loadDockSettings().then((settings) => {
      if (!alive) return;
      if (settings.theme) setThemeState(settings.theme);
      if (settings.filter) setFilterState(settings.filter);
      if (settings.master !== undefined) setMasterState(settings.master);
    });
    const onStorage = (event: StorageEvent) => {
      if (event.key === notifMasterKey) setMasterState(localNotifMaster());
    };
    const onFocus = () => setMasterState(localNotifMaster());
    const timer = setInterval(() => {
      void readStoredNotifMaster().then((stored) => {
        if (alive && stored !== undefined) setMasterState(stored);
      });
    }, masterDisplayRefreshMs);
    window.addEventListener("storage", onStorage);
    window.addEventListener("focus", onFocus);
    return () => {
      alive = false;
      clearInterval(timer);
      window.removeEventListener("storage", onStorage);
      window.removeEventListener("focus", onFocus);
    };
  }, []);

  const setTheme = useCallback((next: DockTheme) => {
    setThemeState(next);
    saveDockTheme(next);
  }, []);
  const setFilter = useCallback((next: DockFilter) => {
    setFilterState(next);
    saveDockFilter(next);
  }, []);
  const setMaster = useCallback((next: boolean) => {
    setMasterState(next);
    saveNotifMaster(next);
  }, []);

  return { theme, setTheme, filter, setFilter, master, setMaster };
}
