"use client";

// The state hooks of the studio's frame: the working copies of the blocks,
// the toast and the rule limits written to preferences.
import { useCallback, useEffect, useRef, useState } from "react";
import {
  notifSoundAlertMaxRules,
  obsTriggerMaxRules,
  songRequestMaxList,
  youtubePlaylistMaxQueue,
  appRulesPreferencesNamespace,
} from "../catalog/rule-limits";
import { setDesktopPreference } from "../preferences";
import { appRulePreferences } from "./frame-rules";
import type { StudioCopies } from "./studio-flows";

type Held = { [K in keyof StudioCopies]?: { from: StudioCopies[K]; value: StudioCopies[K] } };

/**
 * Working copies of the blocks: each follows its input whenever the input
 * changes (by identity); `update` replaces copies with what a save gave back.
 */
export function useStudioCopies(input: StudioCopies): [StudioCopies, (blocks: Partial<StudioCopies>) => void] {
  const [held, setHeld] = useState<Held>({});
  const latest = useRef(input);
  useEffect(() => {
    latest.current = input;
  });
  const copies: Record<string, unknown> = { ...input };
  for (const [key, entry] of Object.entries(held) as [keyof StudioCopies, { from: unknown; value: unknown }][]) {
    if (entry && entry.from === input[key]) copies[key] = entry.value;
  }
  const update = useCallback((blocks: Partial<StudioCopies>) => {
    setHeld((now) => {
      const next: Record<string, unknown> = { ...now };
      for (const [key, value] of Object.entries(blocks)) {
        if (value !== undefined) next[key] = { from: latest.current[key as keyof StudioCopies], value };
      }
      return next as Held;
    });
  }, []);
  return [copies as unknown as StudioCopies, update];
}

/** One toast line; every toast empties it 2200 ms later, whatever it shows by then. */
export function useToast(): [string, (text: string) => void] {
  const [toast, setToast] = useState("");
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const all = timers.current;
    return () => all.forEach(clearTimeout);
  }, []);
  const show = useCallback((text: string) => {
    setToast(text);
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setToast("");
    }, 2200);
    timers.current.add(timer);
  }, []);
  return [toast, show];
}

/** Writes the rule limits for the other pages: the browser-storage key and the "app-rules" preferences. */
export function useRuleLimitPreferences(): void {
  useEffect(() => {
    try {
      window.localStorage.setItem("velmo.appRules.youtubePlaylist.maxQueue", String(Math.max(0, Math.round(youtubePlaylistMaxQueue))));
    } catch {
      // Storage may be refused; the preference below still carries the limit.
    }
    const limits = { youtubePlaylistMaxQueue, songRequestMaxList, notifSoundAlertMaxRules, obsTriggerMaxRules };
    for (const [key, value] of appRulePreferences(limits)) void setDesktopPreference(appRulesPreferencesNamespace, key, value);
  }, []);
}
