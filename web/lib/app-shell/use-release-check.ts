"use client";

// The application info card's release check: at mount and on request.
import { useCallback, useEffect, useState } from "react";
import type { Language } from "../catalog/features";
import { desktopApi } from "../desktop-api";
import { appInfoTexts, appVersion } from "./app-shell-texts";

export interface ReleaseRecord {
  updateAvailable?: boolean;
  release?: { version?: string; title?: string; changelog?: string; downloadUrl?: string } | null;
}

export function useReleaseCheck(language: Language) {
  const [loading, setLoading] = useState(true);
  const [update, setUpdate] = useState<ReleaseRecord | undefined>(undefined);
  const [failed, setFailed] = useState<"offline" | "desktopOnly" | undefined>(undefined);

  const check = useCallback(async () => {
    if (!desktopApi.isDesktop()) {
      setFailed("desktopOnly");
      return;
    }
    setLoading(true);
    try {
      setUpdate(await desktopApi.checkAppUpdate<ReleaseRecord>(appVersion));
      setFailed(undefined);
    } catch {
      setFailed("offline");
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    const timer = setTimeout(() => void check(), 0);
    return () => clearTimeout(timer);
  }, [check]);

  const error = failed ? appInfoTexts[language][failed] : undefined;
  return { loading, update, error, check };
}
