"use client";

// The dock's sound side: the audio unlock, the sound preferences reloaded
// every 2500 ms, and the claim on the audio lease. `play` hands a batch of
// new entries to the sound engine with what the page holds at that moment.
import { useCallback, useEffect, useRef } from "react";
import { startDockAudioLease, dockAudioClientType } from "@/lib/dock/dock-audio-lease";
import type { DockEntry } from "@/lib/dock/dock-entry";
import {
  applyNotifSoundRules,
  loadNotifPreferences,
  unlockAudioPlaybackOnFirstGesture,
  type NotifPreferences,
} from "@/lib/notif-sound/notif-sound-player";

export const soundPreferencesRefreshMs = 2500;

export function useDockSound(): (entries: readonly DockEntry[]) => void {
  const preferences = useRef<NotifPreferences | null>(null);
  const firstLoad = useRef<Promise<void> | null>(null);
  const canPlay = useRef(true);

  useEffect(() => {
    const removeUnlock = unlockAudioPlaybackOnFirstGesture();
    let alive = true;
    const refresh = () =>
      loadNotifPreferences().then(
        (loaded) => {
          if (alive) preferences.current = loaded;
        },
        () => undefined,
      );
    firstLoad.current = refresh();
    const timer = setInterval(() => void refresh(), soundPreferencesRefreshMs);
    const stopLease = startDockAudioLease({
      clientType: dockAudioClientType(window.location),
      onPermission: (permission) => {
        canPlay.current = permission;
      },
    });
    return () => {
      alive = false;
      clearInterval(timer);
      removeUnlock();
      stopLease();
    };
  }, []);

  // Entries that arrive before the first load of the preferences wait for it.
  return useCallback((entries: readonly DockEntry[]) => {
    if (preferences.current) applyNotifSoundRules(entries, preferences.current, canPlay.current);
    else void firstLoad.current?.then(() => applyNotifSoundRules(entries, preferences.current, canPlay.current));
  }, []);
}
