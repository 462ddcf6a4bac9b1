"use client";

// The origin the overlays page puts before its published paths: its own
// outside a desktop window; inside one the local overlay server as the
// program reports it (the loopback origin when the report fails).
import { useEffect, useState } from "react";
import { desktopApi } from "../desktop-api";
import { isDesktopDevServer } from "../origins";
import { initialOverlayOrigin, originFromDomainStatus } from "./published-urls";

export function useOverlayOrigin(): string {
  const [origin, setOrigin] = useState("");
  useEffect(() => {
    let alive = true;
    const desktop = desktopApi.isDesktop();
    const devServer = isDesktopDevServer();
    const start = setTimeout(() => {
      if (alive) setOrigin((now) => now || initialOverlayOrigin({ desktop, devServer, pageOrigin: window.location.origin }));
    }, 0);
    if (desktop && !devServer) {
      desktopApi.getLocalDomainStatus().then(
        (status) => alive && setOrigin(originFromDomainStatus(status, false)),
        () => alive && setOrigin(originFromDomainStatus(undefined, true)),
      );
    }
    return () => {
      alive = false;
      clearTimeout(start);
    };
  }, []);
  return origin;
}
