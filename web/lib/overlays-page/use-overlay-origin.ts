"use client";

// The origin the overlays page puts before its published paths: its own
// outside a desktop window; inside one the local overlay server as the
// program reports it (the loopback origin when the report fails, or when the
// server is not active, which `onFallback` hears of).
import { useEffect, useState } from "react";
import { desktopApi } from "../desktop-api";
import { isDesktopDevServer } from "../origins";
import { isPlainObject } from "../state/values";
import { initialOverlayOrigin, originFromDomainStatus } from "./published-urls";

export function useOverlayOrigin(onFallback?: () => void): string {
  const [origin, setOrigin] = useState("");
  useEffect(() => {
    let alive = true;
    const desktop = desktopApi.isDesktop();
    const devServer = isDesktopDevServer();
    const start = setTimeout(() => {
      if (alive) setOrigin((now) => now || initialOverlayOrigin({ desktop, devServer, pageOrigin: window.location.origin }));
    }, 0);
    if (desktop && !devServer) {
      const settle = (status: unknown, failed: boolean) => {
        if (!alive) return;
        setOrigin(originFromDomainStatus(status, failed));
        if (failed || !isPlainObject(status) || status.active !== true) onFallback?.();
      };
      desktopApi.getLocalDomainStatus().then(
        (status) => settle(status, false),
        () => settle(undefined, true),
      );
    }
    return () => {
      alive = false;
      clearTimeout(start);
    };
  }, [onFallback]);
  return origin;
}
