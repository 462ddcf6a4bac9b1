"use client";

// The one way a page component holds the app state document of a session:
// loaded once on mount (and when the session changes), kept migrated, and
// saved whole on request.
import { useCallback, useEffect, useRef, useState } from "react";
import { defaultDesktopSessionId } from "../session-id";
import { defaultState, type AppStateDocument } from "../state/document";
import { migrateVelmoState } from "../state/migrate";
import { loadStateDocument, saveStateDocument } from "./state-transport";

export const saveBeforeLoadError = "Dokumen belum dimuat; simpan dibatalkan agar pengaturan tidak tertimpa.";

export interface DesktopStateHandle {
  state: AppStateDocument;
  setState: (next: AppStateDocument) => void;
  save: (next: AppStateDocument) => Promise<AppStateDocument>;
  loading: boolean;
  reload: () => Promise<void>;
  sessionId: string;
  /** True once a load of this session has succeeded. */
  loaded: boolean;
}

interface Held {
  session: string;
  document: AppStateDocument;
  /** The session's last load has finished (either way). */
  settled: boolean;
  /** A load of the session has succeeded. */
  loaded: boolean;
  reloading: boolean;
}

const defaults = () => migrateVelmoState(defaultState);
// Shown while nothing of the session has arrived; one object, so effects that
// depend on the document do not run again on every render.
const defaultDocument = defaults();

export function useDesktopState(sessionId: string = defaultDesktopSessionId): DesktopStateHandle {
  const [held, setHeld] = useState<Held | undefined>(undefined);
  const currentSession = useRef(sessionId);
  // What belongs to another session is never shown: until this session's
  // document arrives the page sees the defaults.
  const own = held?.session === sessionId ? held : undefined;

  const reload = useCallback(async () => {
    const session = sessionId;
    setHeld((h) => (h?.session === session ? { ...h, reloading: true } : h));
    let document: AppStateDocument;
    let ok = true;
    try {
      document = await loadStateDocument(session);
    } catch {
      // A failed load is silent: the page works on the defaults, but saving
      // stays refused until a load succeeds, so the defaults never overwrite
      // what is stored.
      document = defaults();
      ok = false;
    }
    if (currentSession.current !== session) return;
    setHeld((h) => ({
      session,
      document,
      settled: true,
      loaded: ok || (h?.session === session && h.loaded),
      reloading: false,
    }));
  }, [sessionId]);

  useEffect(() => {
    currentSession.current = sessionId;
    const timer = setTimeout(() => void reload(), 0);
    return () => clearTimeout(timer);
  }, [sessionId, reload]);

  const setState = useCallback(
    (next: AppStateDocument) =>
      setHeld((h) => ({
        session: sessionId,
        document: next,
        settled: h?.session === sessionId && h.settled,
        loaded: h?.session === sessionId && h.loaded,
        reloading: h?.session === sessionId && h.reloading,
      })),
    [sessionId],
  );

  const loaded = own?.loaded ?? false;
  const save = useCallback(
    async (next: AppStateDocument) => {
      if (!loaded) throw new Error(saveBeforeLoadError);
      const saved = await saveStateDocument(sessionId, next);
      if (currentSession.current === sessionId) setHeld((h) => (h?.session === sessionId ? { ...h, document: saved } : h));
      return saved;
    },
    [loaded, sessionId],
  );

  return {
    state: own?.document ?? defaultDocument,
    setState,
    save,
    loading: !own?.settled || own.reloading,
    reload,
    sessionId,
    loaded,
  };
}
